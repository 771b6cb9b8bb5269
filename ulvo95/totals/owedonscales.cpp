#include "ulvo95/totals/owedonscales.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace ulvo::totals {

namespace {

// Figures are whole units: anything below one is rounding.
constexpr double kUnit = 0.5;

// A scale's figures summed over the rows given.
std::map<int, std::array<double, 6>> ByScale(const std::vector<MachineFigures> &rows,
                                             const std::function<bool(const MachineFigures &)> &keep)
{
    std::map<int, std::array<double, 6>> sums;
    for (const MachineFigures &m : rows) {
        if (!keep(m))
            continue;
        std::array<double, 6> &sum = sums[m.scale];
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += m.figures[i];
    }
    return sums;
}

} // namespace

OwedOnScales::OwedOnScales(const PendingClearing &pending, std::vector<ClearingRun> runs, std::vector<StoredPlace> places)
    : m_pending(pending)
    , m_runs(std::move(runs))
    , m_places(std::move(places))
{
    for (const ClearingRun &run : m_runs)
        m_runClosing.push_back(int(m_pending.stamps.indexOf(run.stamp)));
}

QString OwedOnScales::MachinePart(int scale) const
{
    return m_pending.family == rq740ol::ScaleFamily::T422 ? machinePart(scale) : totalsPart();
}

// A part cleared by a run of a closing is off the scales it cleared with
// every closing up to that one; a scale a run did not answer for is not known.
OwedOnScales::State OwedOnScales::StateAt(int closing, const QString &part, int scale) const
{
    // As installations that journalled by part recorded it: the whole part.
    if (const auto cleared = m_pending.cleared.find(part); cleared != m_pending.cleared.end() && closing < cleared->second)
        return State::Off;
    State state = State::On;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const ClearingRun &run = m_runs[r];
        if (m_runClosing[r] < closing || run.part != part)
            continue;
        auto at = run.scales.find(scale);
        if (at == run.scales.end())
            at = run.scales.find(kUnlistedScales);
        if (at == run.scales.end())
            continue;
        if (at->second == RunOutcome::Cleared)
            return State::Off;
        if (at->second == RunOutcome::Unknown || at->second == RunOutcome::Running)
            state = State::Unknown;
    }
    if (const auto unknown = m_pending.unknownSince.find(part);
        unknown != m_pending.unknownSince.end() && closing < unknown->second)
        state = State::Unknown;
    return state;
}

bool OwedOnScales::Superseded(const StoredPlace &place) const
{
    if (place.remainder || place.scale != kTogether)
        return false;
    const auto remainder = m_pending.remainders.find(place.part);
    return remainder != m_pending.remainders.end() && place.closing <= remainder->second.closing;
}

bool OwedOnScales::ApartLater(int closing, const QString &part, int scale) const
{
    return std::any_of(m_places.begin(), m_places.end(), [&](const StoredPlace &p) {
        return p.closing > closing && !p.remainder && m_pending.apart.contains(p.closing) && p.part == part
            && p.scale == scale;
    });
}

PartScales OwedOnScales::Scales(const StoredPlace &place) const
{
    PartScales scales{m_pending.stamps.value(place.closing), place.part, {}, {}, {}, place};
    std::set<int> reached;
    if (place.remainder) {
        // Held by the scales its clearing did not reach; the runs of its own
        // closing left them so, those after may clear them.
        if (const auto remainder = m_pending.remainders.find(place.part); remainder != m_pending.remainders.end())
            reached = remainder->second.scales;
    } else if (place.scale != kTogether) {
        reached.insert(place.scale);
    } else {
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            if (m_runClosing[r] >= place.closing && m_runs[r].part == place.part) {
                for (const auto &[scale, outcome] : m_runs[r].scales)
                    reached.insert(scale);
            }
        }
        // No run since, or only a record of the part as a whole.
        if (reached.empty())
            reached.insert(kUnlistedScales);
    }
    // What the scales hold of rows a remainder, or a closing stored apart,
    // stands for is that remainder or that closing's.
    if (Superseded(place) || ApartLater(place.closing, place.part, place.scale)) {
        scales.cleared = reached;
        return scales;
    }
    for (const int scale : reached) {
        switch (StateAt(place.closing, place.part, scale)) {
        case State::On: scales.notCleared.insert(scale); break;
        case State::Off: scales.cleared.insert(scale); break;
        case State::Unknown: scales.unknown.insert(scale); break;
        }
    }
    return scales;
}

void OwedOnScales::ProveByMachines(const std::vector<MachineFigures> &stored, const std::vector<MachineFigures> &read)
{
    const auto now = ByScale(read, [](const MachineFigures &) { return true; });
    for (const StoredPlace &place : m_places) {
        if (place.scale == kTogether || place.part != MachinePart(place.scale)
            || StateAt(place.closing, place.part, place.scale) != State::Unknown
            || ApartLater(place.closing, place.part, place.scale))
            continue;
        // What the closings not known to be off the scale stored on it, each
        // sale once: a row stored apart holds the earlier rows' sales again.
        const auto held = ByScale(stored, [&](const MachineFigures &m) {
            return m.scale == place.scale && StateAt(m.closing, place.part, m.scale) != State::Off
                && !ApartLater(m.closing, place.part, m.scale);
        });
        const auto heldHere = held.find(place.scale);
        if (heldHere == held.end())
            continue;
        const auto readHere = now.find(place.scale);
        const std::array<double, 6> reading = readHere == now.end() ? std::array<double, 6>{} : readHere->second;
        const std::array<double, 6> &had = heldHere->second;
        bool below = false;
        for (const std::size_t counter : {kSalesTransactionCount, kTransactionCount})
            below = below || reading[counter] < had[counter] - kUnit;
        // Every figure as stored, the transactions among them: no sale,
        // return or void since, and no clearing.
        bool same = had[kTransactionCount] > kUnit;
        for (std::size_t i = 0; i < had.size(); ++i)
            same = same && std::abs(reading[i] - had[i]) < kUnit;
        if (!below && !same)
            continue;
        bool proved = false;
        for (ClearingRun &run : m_runs) {
            if (run.part != place.part)
                continue;
            if (auto at = run.scales.find(place.scale);
                at != run.scales.end() && (at->second == RunOutcome::Unknown || at->second == RunOutcome::Running)) {
                at->second = below ? RunOutcome::Cleared : RunOutcome::NotCleared;
                proved = true;
            }
        }
        if (proved)
            m_proofs.push_back({place.scale, below, qint64(had[kTransactionCount]), had[0],
                                qint64(reading[kTransactionCount]), reading[0]});
    }
}

void OwedOnScales::Assume(bool cleared)
{
    for (ClearingRun &run : m_runs) {
        for (auto &[scale, outcome] : run.scales) {
            if (outcome == RunOutcome::Unknown || outcome == RunOutcome::Running)
                outcome = cleared ? RunOutcome::Cleared : RunOutcome::NotCleared;
        }
    }
    // A part recorded as a whole: its record says the same for every scale.
    for (const auto &[part, count] : m_pending.unknownSince) {
        if (cleared) {
            ClearingRun whole{m_pending.stamps.value(count - 1), 0, part, QString(), {{kUnlistedScales, RunOutcome::Cleared}}};
            m_runs.push_back(whole);
            m_runClosing.push_back(count - 1);
        }
    }
    m_pending.unknownSince.clear();
}

std::vector<PartScales> OwedOnScales::Unknown() const
{
    std::vector<PartScales> unknown;
    for (const StoredPlace &place : m_places) {
        const PartScales scales = Scales(place);
        if (!scales.unknown.empty())
            unknown.push_back(scales);
    }
    return unknown;
}

std::vector<PartScales> OwedOnScales::Split() const
{
    std::vector<PartScales> split;
    for (const StoredPlace &place : m_places) {
        const PartScales scales = Scales(place);
        if (scales.unknown.empty() && !scales.cleared.empty() && !scales.notCleared.empty())
            split.push_back(scales);
    }
    return split;
}

std::optional<bool> OwedOnScales::NothingSoldSince(bool readsMachines, const std::vector<MachineFigures> &stored,
                                                   const std::vector<MachineFigures> &read) const
{
    if (!readsMachines || read.empty())
        return std::nullopt;
    const auto now = ByScale(read, [](const MachineFigures &) { return true; });
    const auto held = ByScale(stored, [&](const MachineFigures &m) {
        return StateAt(m.closing, MachinePart(m.scale), m.scale) == State::On
            && !ApartLater(m.closing, MachinePart(m.scale), m.scale);
    });
    std::set<int> scales;
    for (const auto &[scale, figures] : now)
        scales.insert(scale);
    for (const auto &[scale, figures] : held)
        scales.insert(scale);
    for (const int scale : scales) {
        const auto readHere = now.find(scale);
        const auto heldHere = held.find(scale);
        for (std::size_t i = 0; i < 6; ++i) {
            const double a = readHere == now.end() ? 0 : readHere->second[i];
            const double b = heldHere == held.end() ? 0 : heldHere->second[i];
            if (std::abs(a - b) > kUnit)
                return false;
        }
    }
    return true;
}

bool OwedOnScales::PartlyCleared() const
{
    bool on = false;
    bool off = false;
    for (const StoredPlace &place : m_places) {
        if (place.part == carcassPart())
            continue;
        const PartScales scales = Scales(place);
        // A part not known may have been cleared or not.
        if (!scales.unknown.empty())
            return true;
        on = on || !scales.notCleared.empty();
        off = off || !scales.cleared.empty();
    }
    return on && off;
}

std::vector<PlaceHeld> OwedOnScales::Holding(Held mixed) const
{
    std::vector<PlaceHeld> held;
    std::set<QString> marked;
    for (const StoredPlace &place : m_places) {
        const PartScales scales = Scales(place);
        Held h = Held::On;
        if (scales.notCleared.empty() && scales.unknown.empty())
            h = Held::Off;
        else if (!scales.cleared.empty() || (mixed == Held::Apart && !scales.unknown.empty()))
            h = mixed;
        if (h == mixed)
            marked.insert(place.part);
        held.push_back({place, h});
    }
    // A part's reading of the scales together is taken whole or not at all.
    for (PlaceHeld &h : held) {
        if (h.place.scale == kTogether && (h.held == Held::On || mixed == Held::Apart) && marked.contains(h.place.part))
            h.held = mixed;
    }
    return held;
}

std::vector<PlaceHeld> OwedOnScales::PlacesHeld() const
{
    return Holding(Held::Left);
}

std::vector<PlaceHeld> OwedOnScales::PlacesHeldApart() const
{
    return Holding(Held::Apart);
}

std::set<int> OwedOnScales::ScalesApart() const
{
    std::set<int> scales;
    for (const PlaceHeld &h : PlacesHeldApart()) {
        if (h.held != Held::Apart)
            continue;
        const PartScales s = Scales(h.place);
        scales.insert(s.notCleared.begin(), s.notCleared.end());
        scales.insert(s.unknown.begin(), s.unknown.end());
    }
    return scales;
}

FiguresSay Compare(const OwedFigures &figures, bool fewer)
{
    if (fewer || (figures.storedCount > 0 && figures.readCount < figures.storedCount))
        return FiguresSay::Fewer;
    if (figures.storedCount <= 0)
        return FiguresSay::Nothing;
    if (figures.readCount == figures.storedCount && std::abs(figures.readValue - figures.storedValue) < kUnit)
        return FiguresSay::Same;
    return FiguresSay::AtLeast;
}

std::optional<std::vector<StoredPlace>> OwedOnScales::ComparablePlaces(const std::set<int> &scales) const
{
    std::set<int> doubted;
    std::set<int> covered;
    std::vector<StoredPlace> places;
    for (const StoredPlace &place : m_places) {
        const PartScales held = Scales(place);
        std::set<int> unknown;
        std::copy_if(held.unknown.begin(), held.unknown.end(), std::inserter(unknown, unknown.end()),
                     [&](int scale) { return scales.empty() || scales.contains(scale); });
        if (unknown.empty())
            continue;
        doubted.insert(unknown.begin(), unknown.end());
        const bool wholly = held.cleared.empty() && held.notCleared.empty() && unknown.size() == held.unknown.size();
        if (place.scale != kTogether || wholly) {
            places.push_back(place);
            covered.insert(unknown.begin(), unknown.end());
        }
    }
    if (places.empty() || covered != doubted)
        return std::nullopt;
    return places;
}

std::map<QString, std::set<int>> OwedOnScales::Remainders() const
{
    std::map<QString, std::set<int>> remainders;
    for (const PlaceHeld &h : PlacesHeld()) {
        if (h.held != Held::Left)
            continue;
        const PartScales scales = Scales(h.place);
        remainders[h.place.part].insert(scales.notCleared.begin(), scales.notCleared.end());
    }
    return remainders;
}

} // namespace ulvo::totals
