#pragma once
// What the scales still hold of the closings whose clearing is owed: the one
// place that decides it, for the retry of the clearing. It goes by the runs
// of those closings' clearings (the driver's answers, scale by scale), by the
// machine totals just read where the family's records have them (a scale's
// own figures), and by the user's word for what neither tells; never by the
// sums of several scales, which a return lowers as a clearing does.
//
// A stored row lies on a place (see StoredPlace). A place of one scale is
// held or not. A place the family's scales hold together is held whole, not
// at all, or split: its clearing reached some of its scales and not the
// others, and a reading of several scales cannot be parted by scale, unless
// the scales have sold nothing since: then what is read is exactly what is
// left of the owed closings, and it is kept as their remainder. From then on
// the part's rows of those closings are no longer on the scales as stored:
// the remainder is, held whole by the scales the clearing did not reach (and
// split again when a later run reaches some of them and not the others).
#include "rq740ol/scalefamily.h"
#include "ulvo95/totals/clearingruns.h"
#include "ulvo95/totals/totalsstore.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace ulvo::totals {

// The scales of a part held one way and the other: of a split part, what its
// clearing reached and what it did not; of a part not known, the scales whose
// outcome is not known.
struct PartScales
{
    QString stamp;  // the owed closing
    QString part;
    std::set<int> cleared;
    std::set<int> notCleared;
    std::set<int> unknown;
    StoredPlace place;  // where the owed closing's rows lie
};

// What the figures of the scales in doubt, compared like with like, say of
// them: nothing; that they read now at least the transactions the owed
// closings stored on them, key by key, and more on some (they still hold
// that part, or made as many transactions since a clearing: left to the
// user); exactly what was stored (they still hold it and sold nothing
// since: the answer that they were cleared is contradicted); or, on some
// key, fewer transactions than stored (a counter that only grows between
// two clearings: a clearing reached at least one of them, and the answer
// that all still hold it is contradicted). fewer: owedKeysFewer of them.
enum class FiguresSay { Nothing, AtLeast, Same, Fewer };
FiguresSay Compare(const OwedFigures &figures, bool fewer = false);

// What a scale's own machine totals proved of it, read against what the
// owed closings still on it stored: cleared (fewer transactions) or still
// holding them (exactly the same figures).
struct MachineProof
{
    int scale = 0;
    bool cleared = false;
    qint64 storedCount = 0;
    double storedValue = 0;
    qint64 readCount = 0;
    double readValue = 0;
};

class OwedOnScales
{
public:
    // pending: the owed closings; runs: their clearing runs, in order;
    // places: where their stored rows lie.
    OwedOnScales(const PendingClearing &pending, std::vector<ClearingRun> runs, std::vector<StoredPlace> places);

    // A scale whose outcome is not known but whose machine totals read now
    // hold fewer transactions than the closings still on it stored was
    // cleared: between two clearings a scale's counters only grow (a return
    // counts as a transaction). One that reads exactly what they stored on
    // it (nothing sold since) was not. Proofs() says what was proved.
    void ProveByMachines(const std::vector<MachineFigures> &stored, const std::vector<MachineFigures> &read);
    const std::vector<MachineProof> &Proofs() const { return m_proofs; }
    // The user's word for every scale whose outcome is still not known.
    void Assume(bool cleared);

    // The places whose outcome is not known, and the split ones.
    std::vector<PartScales> Unknown() const;
    std::vector<PartScales> Split() const;
    // Whether no scale sold since: every scale's machine totals read now are
    // exactly what the owed closings still on it stored. std::nullopt when
    // the family reads no machine totals. Call once nothing is unknown.
    std::optional<bool> NothingSoldSince(bool readsMachines, const std::vector<MachineFigures> &stored,
                                         const std::vector<MachineFigures> &read) const;
    // Some of the family's sales totals may have been cleared since and
    // others not.
    bool PartlyCleared() const;

    // What the subtraction takes off; a split place is Left (nothing of its
    // part's reading is new, so neither is anything of the part the scales
    // hold together), to be used only when nothing was sold since.
    std::vector<PlaceHeld> PlacesHeld() const;
    // The parts held Left, each with the scales that still hold something
    // of the owed closings there: what a reading of the part is kept as the
    // remainder of.
    std::map<QString, std::set<int>> Remainders() const;
    // What the subtraction takes off when the scales are cleared anyway
    // after they sold: a place split, or not known, is Apart (its part's
    // reading of the scales together goes apart whole, with nothing taken
    // off), the others as PlacesHeld; nothing is Left.
    std::vector<PlaceHeld> PlacesHeldApart() const;
    // The scales that may still hold something of the owed closings in a
    // place held Apart.
    std::set<int> ScalesApart() const;
    // The runs as settled here (proved by the machines, or by the user's word).
    const std::vector<ClearingRun> &Runs() const { return m_runs; }

    // The places whose figures compare like with like the part of the owed
    // closings on the scales in doubt (those of scales; all when empty) with
    // what those scales read now: a place of one scale in doubt, or one the
    // scales hold together all of whose scales are in doubt. None when a
    // scale in doubt has no such place: its part is held together with
    // scales whose outcome is known, and no figure of its own tells it apart.
    std::optional<std::vector<StoredPlace>> ComparablePlaces(const std::set<int> &scales = {}) const;

private:
    enum class State { On, Off, Unknown };
    // What the scales hold of each place, a place cleared on some of its
    // scales (and, as Apart, one not known) held mixed.
    std::vector<PlaceHeld> Holding(Held mixed) const;
    State StateAt(int closing, const QString &part, int scale) const;
    // Rows of the scales together that a later (or the same) closing's
    // remainder of their part stands for.
    bool Superseded(const StoredPlace &place) const;
    PartScales Scales(const StoredPlace &place) const;
    // Rows of a closing that a later one stored apart stands for: its row of
    // the same part and scale is the whole reading of them then, what the
    // earlier closings left there included, so they are on the scales as
    // that row and never beside it.
    bool ApartLater(int closing, const QString &part, int scale) const;
    // The part whose clearing takes a scale's machine totals.
    QString MachinePart(int scale) const;

    PendingClearing m_pending;
    std::vector<ClearingRun> m_runs;
    std::vector<int> m_runClosing;  // the index in the owed chain of each run's closing
    std::vector<StoredPlace> m_places;
    std::vector<MachineProof> m_proofs;
};

} // namespace ulvo::totals
