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

#include <functional>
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

// What the figures of the scales in doubt say of the owed closings on them,
// read key by key against what those closings stored there (see
// compareKeys): nothing (no figure of theirs compares like with like); that
// every key reads at least the transactions stored, and some more, or as
// many with another figure its record does not account for (they still hold
// the closings and sold since, or were cleared and made as many
// transactions since: left to the user); exactly what was stored, every
// figure of every key (they made no transaction since, or were cleared and
// made exactly the same ones again: presumed the first, see Judge); or a
// clearing proved: a key reads fewer transactions than stored, or as many
// with another figure its record accounts for (of one scale: it was
// cleared; of several: not all of them still hold the closings, and the
// answer that they do is contradicted).
enum class FiguresSay { Nothing, AtLeast, Same, Cleared };
FiguresSay Say(const KeysCompared &keys);

// What the judge reads of the scales, place by place.
struct ScaleFigures
{
    // The keys of places read now against what the owed closings stored there.
    std::function<KeysCompared(const std::vector<StoredPlace> &)> keys;
    // The transactions and value of places, stored and read now, as the user reads them.
    std::function<OwedFigures(const std::vector<StoredPlace> &)> totals;
    // The products of places as the T422 machines count them (see owedProducts).
    std::function<OwedFigures(const std::vector<StoredPlace> &)> products;
    std::vector<MachineFigures> stored;  // the machine totals the owed closings stored
    std::vector<MachineFigures> read;    // and those read now
    // The family reads machine totals; only they were read now (right after
    // a clearing): the other kinds' reading is the closing's own, not of now.
    bool readsMachines = false;
    bool machinesOnly = false;
    // Nothing was read now: only what the closings stored tells anything
    // (the scales they stored nothing of).
    bool readNow = true;
    // T422: the machines' totals read now are not the sales the products
    // read count (the reading's relation between them breaks, and only it):
    // some machine holds in one of them closings it no longer holds in the
    // other.
    bool productsMachinesDiffer = false;
};

// T422: the products of a department read now, less what each of its
// machines sold since the owed closings (each machine's own totals, whose
// clearing is known, tell it), against what those closings stored on each
// machine: the machines whose sales those products still hold.
struct ProductsLeft
{
    QString part;           // "reparto 8"
    qint64 count = 0;       // the products' transactions left
    double value = 0;       // and their value
    std::set<int> holding;  // the machines in doubt that still hold the closing's products
    std::set<int> cleared;  // those whose products were cleared
};

// A scale, or the set of scales of one doubt (those that hold a part
// together and read no figures of their own), as their figures judged it.
struct Judgement
{
    std::set<int> scales;
    std::set<int> closings;  // the owed closings (their indices) whose figures were judged
    bool own = false;     // one scale judged by its own figures (its machine totals)
    bool comparable = false;  // some figures of theirs compare like with like
    FiguresSay say = FiguresSay::Nothing;
    KeysCompared keys;    // the key that proved a clearing
    OwedFigures figures;  // what was stored on them and what they read now, as the user reads it
    // The owed closings stored nothing of it: it holds none of their sales,
    // cleared or not, and nobody is asked about it.
    bool empty = false;
    std::optional<ProductsLeft> products;  // T422 machines judged by their own totals and the products
    // T422: the products read, less what each machine sold since, bear out
    // no way the machines in doubt may hold their share: no answer may be
    // taken.
    bool fitsNone = false;
    // One scale judged by figures its part's other scales read with it: those
    // others, which still hold their share.
    std::set<int> alongside;
    // What a person said, or an earlier closing presumed, of these scales
    // that the figures read now overrule: the figures' verdict is applied
    // instead (none: nothing overruled); and, scale by scale, each word or
    // presumption of that sense, as each was given.
    std::optional<RunOutcome> overruled;
    std::map<int, RunOutcome> overruledEach;
    // Of those words, each given for several scales in one question: the
    // scales of that question (ClearingRun::boxes), quoted once for all.
    std::map<int, std::set<int>> overruledBox;
    // Their word or presumption, which their own figures leave standing,
    // is withdrawn: the keys they read together with others (withdrawnWith,
    // each held on a word or a presumption too) prove that not all of them
    // still hold the closings (of togetherClosings), or, beside the scales
    // clearedBeside that sold nothing since, that they do not hold exactly
    // those; the keys do not tell which. Both answers are offered again.
    bool withdrawn = false;
    // Its figures are read beside the word or presumption of scales it holds
    // a part with, which proves nothing of it: exactly what was stored does
    // not bar either answer.
    bool onWord = false;
    std::set<int> withdrawnWith;
    std::set<int> clearedBeside;
    std::set<int> togetherClosings;
    KeysCompared together;
    // Presumed again to hold the closings still (FiguresSay::Same), as said
    // or presumed before: the later runs (their closings' stamps and parts,
    // in order) whose outcome nothing told, which the presumption now settles.
    std::vector<std::pair<QString, QString>> runsPresumed;
};

class OwedOnScales
{
public:
    // pending: the owed closings; runs: their clearing runs, in order;
    // places: where their stored rows lie.
    OwedOnScales(const PendingClearing &pending, std::vector<ClearingRun> runs, std::vector<StoredPlace> places);

    // Judges every scale whose outcome no proof settles by its figures, one
    // by one where it reads its own (its machine totals; with the keys the
    // family reads for all its scales where the others' share of them is
    // proved: nothing of the owed closings, or all of it still on them),
    // else the set of scales of one doubt together. What a person said, or
    // an earlier closing presumed, is set aside meanwhile, so that only
    // proofs chain and the verdict does not depend on the scales' order:
    // - a clearing proved settles them cleared (of a set, only a set of
    //   one), to the last proof the proofs lead to;
    // - then a word or a presumption stands where the figures leave it
    //   open, and is overruled where they prove otherwise (Judgement::overruled);
    // - exactly what was stored on every key is presumed to be still held
    //   (the likely case: a scale the clearing did not reach that sold
    //   nothing since; the other, a scale cleared that made again exactly
    //   the same transactions to the cent and the gram, on every product,
    //   operator and hour, a shop does not see), but never against a word:
    //   a proof outweighs a word, a word a presumption (see Weight), so a
    //   person's word that the scale was cleared stands, and the
    //   presumption settles only runs nothing else told (Judgement::runsPresumed);
    // - words and presumptions of scales that hold a part together are
    //   withdrawn when its keys prove that not all of them still hold it
    //   (Judgement::withdrawn), and so are those of T422 machines whose
    //   totals and products no longer count the same sales;
    // - a scale the owed closings stored nothing of holds none of their sales.
    // What is left is Doubts(). Call once, after the reading.
    void Judge(const ScaleFigures &figures);
    // What the figures settled (Judge), and what they leave to the user:
    // each scale that reads its own figures alone, the others as the sets of
    // their doubts, each with what its figures say.
    const std::vector<Judgement> &Judged() const { return m_judged; }
    const std::vector<Judgement> &Doubts() const { return m_doubts; }
    // The outcome of every scale whose outcome is still not known, as the
    // figures proved it or a person said it.
    void Assume(RunOutcome outcome);
    // The outcome of the scales of a doubt (kUnlistedScales among them: of
    // every scale).
    void Assume(const std::set<int> &scales, RunOutcome outcome);
    // Whether the user's word that the scales answered still hold the owed
    // closings is contradicted by the figures: every scale of a part they
    // hold with others that held something of the closings holds it still,
    // and yet a key of the part proves a clearing. The figures that
    // contradict it.
    std::optional<Judgement> HoldContradicted(const ScaleFigures &figures, const std::set<int> &answered) const;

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
    // Whether the owed closing (its index) stored nothing of the scale: its
    // machine totals then are all nought (see Judge).
    bool Empty(int closing, int scale) const { return m_empty.contains({closing, scale}); }
    // The runs as settled here (proved by the machines, or by the user's word).
    const std::vector<ClearingRun> &Runs() const { return m_runs; }

private:
    enum class State { On, Off, Unknown };
    // What the judge learned of one doubt besides its verdict.
    struct Reading
    {
        // T422: the ways the products bear out (see JudgeProducts).
        std::optional<std::vector<ProductsLeft>> ways;
        // One scale in doubt for several closings, proved to hold none of
        // those before this one (their index), whatever it holds of the rest.
        std::optional<int> offBefore;
    };
    // Keys of a part that contradict the words and presumptions of its scales.
    struct Together
    {
        KeysCompared keys;
        std::set<int> scales;
        std::set<int> closings;
        std::set<int> cleared;  // of a split part, the scales cleared beside them
    };
    // What the scales hold of each place, a place cleared on some of its
    // scales (and, as Apart, one not known) held mixed.
    std::vector<PlaceHeld> Holding(Held mixed) const;
    // What the runs that take the closing's rows of the part off the scales
    // did to the scale (or to every scale, where they named none).
    std::vector<RunOutcome> OutcomesAt(int closing, const QString &part, int scale) const;
    State StateAt(int closing, const QString &part, int scale) const;
    // Whether a run of an earlier closing than the run's (its index), from
    // the closing's on, proved the scale cleared of the closing's rows of
    // the part.
    bool ClearedBefore(int closing, const QString &part, int scale, std::size_t run) const;
    // Whether the state rests on a person's word or the closing's
    // presumption, not on a proof.
    bool TentativeAt(int closing, const QString &part, int scale) const;
    // The scales the owed closings stored nothing of (see Empty), told as
    // judged.
    void FindEmpty(const ScaleFigures &figures);
    // The figures of a doubt, read against the places the proofs let it
    // compare (its own, and those of the parts it holds with scales whose
    // share is proved).
    Reading Evaluate(Judgement &j, const ScaleFigures &figures) const;
    // The clearings the figures prove, applied; whether there was any.
    bool Prove(const ScaleFigures &figures);
    // T422: one machine whose share of the products in doubt is nought, as
    // every way the products bear out says: settled as holding nothing.
    bool HeldNothing(Judgement &j, const Reading &reading);
    // What no proof settles: presumed, left on its word, or a doubt.
    void StandOrAsk(const ScaleFigures &figures);
    // Each judgement that overrules a word or presumption gets them scale
    // by scale (Judgement::overruledEach).
    void Quote(std::vector<Judgement> &judgements) const;
    // The words and presumptions that the keys read together contradict,
    // withdrawn; whether any more were.
    bool Withdraw(const ScaleFigures &figures);
    // The word or presumption on the scales that a proof of outcome
    // overrules (Unknown: any word or presumption on them).
    std::optional<RunOutcome> Overruled(const std::set<int> &scales, RunOutcome outcome) const;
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
    // The places of the owed closings still on the scales that judge them:
    // a scale's own machine totals, or the places of the parts the scales
    // hold together whose every other scale holds still what it held of
    // them, or held none of it (none when no part compares so).
    std::vector<StoredPlace> OwnPlaces(int scale) const;
    // Those of them of the closing (its index) and the later ones.
    std::vector<StoredPlace> OwnPlacesFrom(int scale, int closing) const;
    // The places of a part the scales hold together still on some of them.
    std::vector<PartScales> StillOn(const QString &part) const;
    // Those places of a part gathered, with what rests on a word or a
    // presumption among their scales.
    struct PartStillOn
    {
        std::vector<StoredPlace> places;
        std::set<int> closings;
        std::set<int> tentativeHolding;  // holding their share on a word or presumption
        std::set<int> tentativeCleared;  // cleared on one
        std::set<int> cleared;
        bool unknown = false;  // some scale of them is not known
    };
    PartStillOn GatherStillOn(const QString &part) const;
    // The parts the scales hold together where one of scales is held so.
    std::set<QString> PartsWhere(std::set<int> PartScales::*held, const std::set<int> &scales) const;
    std::vector<StoredPlace> TogetherPlaces(const std::set<int> &scales) const;
    // The scales whose outcome is not known, as Judge asks about them.
    std::vector<Judgement> Undecided() const;
    // T422: the machines in doubt of a department's products judged by their
    // own totals, over every owed closing (see ProductsLeft): each way they
    // may hold their share that the products read bear out (no way: only
    // one that no answer gives fits, or none); std::nullopt when the
    // figures cannot tell (a machine's own clearing not known, the products
    // and machines of a closing not the same sales).
    std::optional<std::vector<ProductsLeft>> JudgeProducts(const Judgement &doubt, const ScaleFigures &figures) const;
    // T422: one machine's own share of the owed closings whose products are
    // in doubt on it, as its machine totals stored it, and what they read
    // now beyond the closings it surely still holds.
    OwedFigures MachineShare(int scale, const ScaleFigures &figures) const;
    // Every scale in doubt the owed closings stored nothing of (see Empty)
    // is given the outcome of the others of its runs once they are known,
    // not cleared where they all were not, else cleared: left so, it splits
    // nothing; with now, at once (the others not known: cleared).
    void SettleEmpty(bool now);

    PendingClearing m_pending;
    std::vector<ClearingRun> m_runs;
    std::vector<int> m_runClosing;  // the index in the owed chain of each run's closing
    std::vector<StoredPlace> m_places;
    std::set<std::pair<int, int>> m_empty;  // (closing, scale) of which Empty
    std::set<int> m_emptyScales;            // empty of every closing they are in doubt for
    std::vector<Judgement> m_judged;
    std::vector<Judgement> m_doubts;
    // (run, scale) of which a word or a presumption was set aside.
    std::map<std::pair<std::size_t, int>, RunOutcome> m_priors;
    std::set<int> m_withdrawn;
    std::map<int, Together> m_together;
};

} // namespace ulvo::totals
