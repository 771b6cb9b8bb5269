#include "ulvo95/totals/owedonscales.h"

#include <algorithm>
#include <array>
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

std::vector<RunOutcome> OwedOnScales::OutcomesAt(int closing, const QString &part, int scale) const
{
    std::vector<RunOutcome> outcomes;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const ClearingRun &run = m_runs[r];
        if (m_runClosing[r] < closing || run.part != part)
            continue;
        auto at = run.scales.find(scale);
        if (at == run.scales.end())
            at = run.scales.find(kUnlistedScales);
        if (at != run.scales.end())
            outcomes.push_back(at->second);
    }
    return outcomes;
}

// A part cleared by a run of a closing is off the scales it cleared with
// every closing up to that one; a scale a run did not answer for is not known.
OwedOnScales::State OwedOnScales::StateAt(int closing, const QString &part, int scale) const
{
    // As installations that journalled by part recorded it: the whole part.
    if (const auto cleared = m_pending.cleared.find(part); cleared != m_pending.cleared.end() && closing < cleared->second)
        return State::Off;
    State state = State::On;
    for (const RunOutcome outcome : OutcomesAt(closing, part, scale)) {
        if (Settled(outcome) == RunOutcome::Cleared)
            return State::Off;
        if (Settled(outcome) == RunOutcome::Unknown)
            state = State::Unknown;
    }
    if (const auto unknown = m_pending.unknownSince.find(part);
        unknown != m_pending.unknownSince.end() && closing < unknown->second)
        state = State::Unknown;
    return state;
}

bool OwedOnScales::ClearedBefore(int closing, const QString &part, int scale, std::size_t run) const
{
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        if (r == run || m_runClosing[r] < closing || m_runClosing[r] >= m_runClosing[run] || m_runs[r].part != part)
            continue;
        const auto at = m_runs[r].scales.find(scale);
        if (at != m_runs[r].scales.end() && WeightOf(at->second) == Weight::Proof
            && Settled(at->second) == RunOutcome::Cleared)
            return true;
    }
    return false;
}

bool OwedOnScales::TentativeAt(int closing, const QString &part, int scale) const
{
    const std::vector<RunOutcome> outcomes = OutcomesAt(closing, part, scale);
    return std::none_of(outcomes.begin(), outcomes.end(), [](RunOutcome o) { return o == RunOutcome::Cleared; })
        && std::any_of(outcomes.begin(), outcomes.end(), [](RunOutcome o) { return Tentative(o); });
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
        // A scale the closing stored nothing of holds nothing of its part,
        // cleared or not: it neither splits the part nor leaves it in doubt.
        std::set<int> holding;
        std::copy_if(reached.begin(), reached.end(), std::inserter(holding, holding.end()),
                     [&](int scale) { return !Empty(place.closing, scale); });
        if (!holding.empty())
            reached = std::move(holding);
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

void OwedOnScales::Assume(RunOutcome outcome)
{
    for (ClearingRun &run : m_runs) {
        for (auto &[scale, was] : run.scales) {
            if (Settled(was) == RunOutcome::Unknown)
                was = outcome;
        }
    }
    // A part recorded as a whole: its record says the same for every scale.
    for (const auto &[part, count] : m_pending.unknownSince) {
        if (Settled(outcome) == RunOutcome::Cleared) {
            ClearingRun whole{m_pending.stamps.value(count - 1), 0, part, QString(), {{kUnlistedScales, outcome}}, {}};
            m_runs.push_back(whole);
            m_runClosing.push_back(count - 1);
        }
    }
    m_pending.unknownSince.clear();
}

void OwedOnScales::Assume(const std::set<int> &scales, RunOutcome outcome)
{
    if (scales.contains(kUnlistedScales)) {
        Assume(outcome);
        return;
    }
    for (ClearingRun &run : m_runs) {
        for (auto &[scale, was] : run.scales) {
            if (scales.contains(scale) && Settled(was) == RunOutcome::Unknown) {
                was = outcome;
                // One word for several scales: kept as given.
                if (scales.size() > 1)
                    run.boxes[scale] = scales;
                else
                    run.boxes.erase(scale);
            }
        }
    }
    SettleEmpty(false);
}

FiguresSay Say(const KeysCompared &keys)
{
    if (keys.fewer || keys.differs)
        return FiguresSay::Cleared;
    if (!keys.held)
        return FiguresSay::Nothing;
    // A key not read leaves open what it holds: never "as stored".
    return keys.more || keys.open || keys.unread ? FiguresSay::AtLeast : FiguresSay::Same;
}

std::vector<StoredPlace> OwedOnScales::OwnPlaces(int scale) const
{
    std::vector<StoredPlace> own;
    for (const StoredPlace &place : m_places) {
        if (place.scale == scale && place.part == MachinePart(scale)
            && StateAt(place.closing, place.part, scale) != State::Off && !ApartLater(place.closing, place.part, scale))
            own.push_back(place);
    }
    return own;
}

std::set<QString> OwedOnScales::PartsWhere(std::set<int> PartScales::*held, const std::set<int> &scales) const
{
    std::set<QString> parts;
    for (const StoredPlace &place : m_places) {
        if (place.scale != kTogether)
            continue;
        const std::set<int> of = Scales(place).*held;
        if (std::any_of(of.begin(), of.end(), [&](int s) { return scales.contains(s); }))
            parts.insert(place.part);
    }
    return parts;
}

std::vector<PartScales> OwedOnScales::StillOn(const QString &part) const
{
    std::vector<PartScales> on;
    for (const StoredPlace &place : m_places) {
        if (place.scale != kTogether || place.part != part)
            continue;
        PartScales held = Scales(place);
        if (!held.notCleared.empty() || !held.unknown.empty())
            on.push_back(std::move(held));
    }
    return on;
}

OwedOnScales::PartStillOn OwedOnScales::GatherStillOn(const QString &part) const
{
    PartStillOn on;
    for (const PartScales &held : StillOn(part)) {
        on.unknown = on.unknown || !held.unknown.empty();
        on.cleared.insert(held.cleared.begin(), held.cleared.end());
        for (const int scale : held.notCleared) {
            if (TentativeAt(held.place.closing, part, scale))
                on.tentativeHolding.insert(scale);
        }
        for (const int scale : held.cleared) {
            if (TentativeAt(held.place.closing, part, scale))
                on.tentativeCleared.insert(scale);
        }
        on.places.push_back(held.place);
        on.closings.insert(held.place.closing);
    }
    return on;
}

std::vector<StoredPlace> OwedOnScales::TogetherPlaces(const std::set<int> &scales) const
{
    std::vector<StoredPlace> together;
    for (const QString &part : PartsWhere(&PartScales::unknown, scales)) {
        const std::vector<PartScales> on = StillOn(part);
        // A share of a place cleared from a scale that held some of it, or
        // held by a scale in another doubt, is not known key by key.
        const bool compares = std::all_of(on.begin(), on.end(), [&](const PartScales &held) {
            return held.cleared.empty()
                && std::all_of(held.unknown.begin(), held.unknown.end(), [&](int s) { return scales.contains(s); });
        });
        for (const PartScales &held : on) {
            if (compares)
                together.push_back(held.place);
        }
    }
    return together;
}

std::vector<Judgement> OwedOnScales::Undecided() const
{
    std::set<int> own;
    for (const StoredPlace &place : m_places) {
        if (place.scale != kTogether && place.part == MachinePart(place.scale)
            && StateAt(place.closing, place.part, place.scale) == State::Unknown
            && !ApartLater(place.closing, place.part, place.scale) && !m_emptyScales.contains(place.scale))
            own.insert(place.scale);
    }
    std::vector<Judgement> undecided;
    for (const int scale : own) {
        Judgement j;
        j.scales = {scale};
        j.own = true;
        undecided.push_back(j);
    }
    // The others as the sets of scales that places leave in doubt together.
    std::vector<std::set<int>> sets;
    for (const PartScales &held : Unknown()) {
        std::set<int> doubted;
        std::copy_if(held.unknown.begin(), held.unknown.end(), std::inserter(doubted, doubted.end()),
                     [&](int s) { return !own.contains(s); });
        if (doubted.empty())
            continue;
        for (auto set = sets.begin(); set != sets.end();) {
            if (std::any_of(set->begin(), set->end(), [&](int s) { return doubted.contains(s); })) {
                doubted.insert(set->begin(), set->end());
                set = sets.erase(set);
            } else {
                ++set;
            }
        }
        sets.push_back(doubted);
    }
    for (const std::set<int> &set : sets) {
        Judgement j;
        j.scales = set;
        undecided.push_back(j);
    }
    return undecided;
}

std::optional<std::vector<ProductsLeft>> OwedOnScales::JudgeProducts(const Judgement &doubt,
                                                                     const ScaleFigures &figures) const
{
    // The owed closings stored from readings of products and machines
    // alike: a machine's totals, whose clearing is known, count what it sold
    // since beside what those closings stored on it.
    if (m_pending.family != rq740ol::ScaleFamily::T422 || !m_pending.remainders.empty() || !m_pending.apart.empty()
        || figures.machinesOnly || !figures.products || doubt.scales.size() > 12 || doubt.scales.contains(kUnlistedScales))
        return std::nullopt;
    // The department's products of every owed closing: one part, its every
    // scale in doubt one of this doubt.
    std::vector<PartScales> places;
    for (const StoredPlace &place : m_places) {
        if (place.scale != kTogether || place.remainder || place.part == carcassPart())
            continue;
        PartScales held = Scales(place);
        if (std::any_of(held.unknown.begin(), held.unknown.end(), [&](int s) { return doubt.scales.contains(s); }))
            places.push_back(std::move(held));
    }
    if (places.empty())
        return std::nullopt;
    const QString part = places.front().part;
    places.clear();
    std::set<int> reached;
    for (const StoredPlace &place : m_places) {
        if (place.scale != kTogether || place.remainder || place.part != part)
            continue;
        PartScales held = Scales(place);
        if (std::any_of(held.unknown.begin(), held.unknown.end(), [&](int s) { return !doubt.scales.contains(s); }))
            return std::nullopt;
        for (const std::set<int> *scales : {&held.unknown, &held.cleared, &held.notCleared})
            reached.insert(scales->begin(), scales->end());
        places.push_back(std::move(held));
    }
    if (std::any_of(m_places.begin(), m_places.end(), [&](const StoredPlace &p) {
            return p.scale == kTogether && p.part != part && p.part != carcassPart() && !p.remainder
                && std::any_of(doubt.scales.begin(), doubt.scales.end(), [&](int s) { return Scales(p).unknown.contains(s); });
        }))
        return std::nullopt;
    using Sum = std::pair<double, double>;  // transactions, value
    const auto machine = [](const std::vector<MachineFigures> &rows, int closing, int scale) {
        Sum sum{0, 0};
        for (const MachineFigures &m : rows) {
            if (m.scale == scale && m.closing == closing) {
                sum.first += m.figures[kTransactionCount];
                sum.second += m.figures[0];
            }
        }
        return sum;
    };
    // What each machine sold since the owed closings: its totals now, less
    // what the closings whose machine totals are still on it stored.
    std::map<int, Sum> since;
    for (const int scale : reached) {
        if (scale == kUnlistedScales)
            return std::nullopt;
        Sum sold = machine(figures.read, -1, scale);
        for (int closing = 0; closing < int(m_pending.stamps.size()); ++closing) {
            const State state = StateAt(closing, machinePart(scale), scale);
            if (state == State::Unknown)
                return std::nullopt;
            if (state == State::On) {
                const Sum stored = machine(figures.stored, closing, scale);
                sold.first -= stored.first;
                sold.second -= stored.second;
            }
        }
        // Counters only grow on a machine its clearing did not reach.
        if (sold.first < -kUnit)
            return std::nullopt;
        since[scale] = sold;
    }
    // Each closing's products and its machines' totals are the same sales.
    OwedFigures read;
    for (const PartScales &held : places) {
        read = figures.products({held.place});
        Sum machines{0, 0};
        for (const std::set<int> *scales : {&held.unknown, &held.cleared, &held.notCleared}) {
            for (const int scale : *scales) {
                const Sum stored = machine(figures.stored, held.place.closing, scale);
                machines.first += stored.first;
                machines.second += stored.second;
            }
        }
        if (std::abs(machines.first - double(read.storedCount)) > kUnit
            || std::abs(machines.second - read.storedValue) > kUnit)
            return std::nullopt;
    }
    double leftCount = double(read.readCount);
    double leftValue = read.readValue;
    for (const auto &[scale, sold] : since) {
        leftCount -= sold.first;
        leftValue -= sold.second;
    }
    // What each machine in doubt may still hold: a later clearing takes the
    // earlier closings with it, so the closings after the last clearing
    // that reached it, none, or all of those in doubt on it. A machine whose
    // share of them is nought holds the same either way.
    const std::vector<int> doubted(doubt.scales.begin(), doubt.scales.end());
    std::vector<std::vector<std::set<int>>> ways;
    std::size_t combinations = 1;
    for (const int scale : doubted) {
        std::vector<int> closings;
        Sum share{0, 0};
        for (const PartScales &held : places) {
            if (held.unknown.contains(scale)) {
                closings.push_back(held.place.closing);
                const Sum stored = machine(figures.stored, held.place.closing, scale);
                share.first += std::abs(stored.first);
                share.second += std::abs(stored.second);
            }
        }
        // The products tell nothing of a scale they are not in doubt on.
        if (closings.empty())
            return std::nullopt;
        std::sort(closings.begin(), closings.end());
        std::vector<std::set<int>> options;
        for (std::size_t from = 0; from <= closings.size(); ++from) {
            if (share.first < kUnit && share.second < kUnit && from != 0 && from != closings.size())
                continue;
            options.emplace_back(closings.begin() + std::ptrdiff_t(from), closings.end());
        }
        combinations *= options.size();
        if (combinations > 4096)
            return std::nullopt;
        ways.push_back(std::move(options));
    }
    // Every way that the products read bear out.
    std::vector<ProductsLeft> fits;
    bool partlyHeld = false;
    for (std::size_t combination = 0; combination < combinations; ++combination) {
        std::map<int, const std::set<int> *> held;
        bool partial = false;
        for (std::size_t i = 0, rest = combination; i < doubted.size(); ++i) {
            const std::vector<std::set<int>> &options = ways[i];
            const std::size_t pick = rest % options.size();
            rest /= options.size();
            held[doubted[i]] = &options[pick];
            partial = partial || (pick != 0 && pick + 1 != options.size());
        }
        double count = 0, value = 0;
        for (const PartScales &place : places) {
            for (const std::set<int> *scales : {&place.unknown, &place.notCleared}) {
                for (const int scale : *scales) {
                    if (scales == &place.unknown && !held.at(scale)->contains(place.place.closing))
                        continue;
                    const Sum stored = machine(figures.stored, place.place.closing, scale);
                    count += stored.first;
                    value += stored.second;
                }
            }
        }
        if (std::abs(count - leftCount) > kUnit || std::abs(value - leftValue) > kUnit)
            continue;
        // Some closings held and others not is no answer a word on the
        // machine gives: no answer may be taken, unless a whole one fits
        // as well, which the figures leave open.
        if (partial) {
            partlyHeld = true;
            continue;
        }
        ProductsLeft left{part, qint64(std::llround(leftCount)), leftValue, {}, {}};
        for (const auto &[scale, closings] : held)
            (closings->empty() ? left.cleared : left.holding).insert(scale);
        fits.push_back(std::move(left));
    }
    if (partlyHeld && !fits.empty())
        return std::nullopt;
    return fits;
}

OwedFigures OwedOnScales::MachineShare(int scale, const ScaleFigures &figures) const
{
    std::set<int> doubted;
    for (const StoredPlace &place : m_places) {
        if (place.scale == kTogether && !place.remainder && place.part != carcassPart()
            && Scales(place).unknown.contains(scale))
            doubted.insert(place.closing);
    }
    double storedCount = 0, storedValue = 0, readCount = 0, readValue = 0;
    for (const MachineFigures &m : figures.read) {
        if (m.scale == scale) {
            readCount += m.figures[kTransactionCount];
            readValue += m.figures[0];
        }
    }
    for (const MachineFigures &m : figures.stored) {
        if (m.scale != scale)
            continue;
        if (doubted.contains(m.closing)) {
            storedCount += m.figures[kTransactionCount];
            storedValue += m.figures[0];
        } else if (StateAt(m.closing, machinePart(scale), scale) == State::On) {
            // Sales of closings it surely still holds are none of the doubt's.
            readCount -= m.figures[kTransactionCount];
            readValue -= m.figures[0];
        }
    }
    return {qint64(std::llround(storedCount)), storedValue, qint64(std::llround(readCount)), readValue};
}

void OwedOnScales::FindEmpty(const ScaleFigures &figures)
{
    // Where a scale's machine totals lie in the part its sales totals lie in,
    // a closing that stored none of them stored nothing of its sales.
    // Not where a closing stored apart stands for rows of another: its
    // machine totals and the rows of the scales together are not then the
    // same reading's. A remainder's rows are held by the scales it names,
    // which hold something. Nor where a repair lost rows of the machine
    // totals: a row missing is then no proof that none was stored.
    if (!figures.readsMachines || m_pending.family == rq740ol::ScaleFamily::T422 || !m_pending.apart.empty()
        || m_pending.machinesLost)
        return;
    std::set<int> holders;
    for (const auto &[part, remainder] : m_pending.remainders)
        holders.insert(remainder.scales.begin(), remainder.scales.end());
    std::map<std::pair<int, int>, double> stored;
    for (const MachineFigures &m : figures.stored) {
        double &sum = stored[{m.closing, m.scale}];
        for (const double f : m.figures)
            sum += std::abs(f);
    }
    // Of every scale the closing's clearing reached, settled or not: a
    // scale cleared that held nothing of it leaves the part's keys to
    // the others as well.
    std::set<int> doubted;
    for (const StoredPlace &place : m_places) {
        if (place.scale != kTogether || place.remainder)
            continue;
        const PartScales held = Scales(place);
        doubted.insert(held.unknown.begin(), held.unknown.end());
        for (const std::set<int> *scales : {&held.cleared, &held.notCleared, &held.unknown}) {
            for (const int scale : *scales) {
                const auto found = stored.find({place.closing, scale});
                if (scale != kUnlistedScales && (found == stored.end() || found->second < kUnit))
                    m_empty.insert({place.closing, scale});
            }
        }
    }
    // Asked about by nobody: those in doubt, of every closing they are
    // in doubt for.
    for (const auto &[closing, scale] : m_empty) {
        if (doubted.contains(scale) && !holders.contains(scale))
            m_emptyScales.insert(scale);
    }
    for (const StoredPlace &place : m_places) {
        if (place.scale == kTogether || place.remainder)
            continue;
        if (m_emptyScales.contains(place.scale) && StateAt(place.closing, place.part, place.scale) == State::Unknown
            && !Empty(place.closing, place.scale))
            m_emptyScales.erase(place.scale);
    }
    for (const int scale : m_emptyScales) {
        Judgement j;
        j.scales = {scale};
        j.own = true;
        j.empty = true;
        for (const auto &[closing, empty] : m_empty) {
            if (empty == scale)
                j.closings.insert(closing);
        }
        m_judged.push_back(j);
    }
}

OwedOnScales::Reading OwedOnScales::Evaluate(Judgement &j, const ScaleFigures &figures) const
{
    std::vector<StoredPlace> places;
    if (j.own) {
        places = OwnPlaces(*j.scales.begin());
        j.figures = figures.totals(places);
    }
    j.comparable = j.own;
    if (!figures.machinesOnly) {
        const std::vector<StoredPlace> together = TogetherPlaces(j.scales);
        places.insert(places.end(), together.begin(), together.end());
        j.comparable = j.comparable || !together.empty();
    }
    Reading reading;
    // Of a set none of whose parts compares: what the places in doubt
    // stored on all their scales, which the reading cannot part.
    if (!j.own) {
        std::vector<StoredPlace> shown = places;
        if (shown.empty()) {
            for (const PartScales &held : Unknown()) {
                if (std::any_of(held.unknown.begin(), held.unknown.end(), [&](int s) { return j.scales.contains(s); }))
                    shown.push_back(held.place);
            }
        }
        j.figures = figures.totals(shown);
        if (j.scales.size() == 1) {
            for (const StoredPlace &place : places) {
                for (const int scale : Scales(place).notCleared) {
                    if (!j.scales.contains(scale))
                        j.alongside.insert(scale);
                }
            }
        }
        reading.ways = JudgeProducts(j, figures);
        // Neither way bears them out: no answer may be taken.
        j.fitsNone = reading.ways && reading.ways->empty();
        // A question about one machine gives its own figures.
        if (!(reading.ways && !reading.ways->empty()) && j.comparable && j.scales.size() == 1 && figures.readsMachines
            && m_pending.family == rq740ol::ScaleFamily::T422) {
            j.figures = MachineShare(*j.scales.begin(), figures);
            j.alongside.clear();
        }
    }
    if (!places.empty()) {
        j.keys = figures.keys(places);
        j.say = Say(j.keys);
    }
    // One scale in doubt for several closings: a later clearing takes the
    // earlier closings with it, so it holds those from some closing on, or
    // none. Figures that prove it no longer holds all of them may still let
    // it hold the later ones: they prove only that the earlier ones, which
    // no holding they allow keeps, are off it.
    std::set<int> closings;
    for (const StoredPlace &place : places)
        closings.insert(place.closing);
    if (j.say == FiguresSay::Cleared && closings.size() > 1 && j.scales.size() == 1
        && !j.scales.contains(kUnlistedScales)) {
        for (auto from = std::next(closings.begin()); from != closings.end(); ++from) {
            std::vector<StoredPlace> later;
            std::copy_if(places.begin(), places.end(), std::back_inserter(later),
                         [&](const StoredPlace &p) { return p.closing >= *from; });
            const KeysCompared keys = figures.keys(later);
            if (Say(keys) == FiguresSay::Cleared)
                continue;
            reading.offBefore = *from;
            places = later;
            j.keys = keys;
            j.say = Say(keys);
            if (j.own)
                j.figures = figures.totals(OwnPlacesFrom(*j.scales.begin(), *from));
            break;
        }
    }
    for (const StoredPlace &place : places)
        j.closings.insert(place.closing);
    return reading;
}

std::vector<StoredPlace> OwedOnScales::OwnPlacesFrom(int scale, int closing) const
{
    std::vector<StoredPlace> places = OwnPlaces(scale);
    std::erase_if(places, [&](const StoredPlace &p) { return p.closing < closing; });
    return places;
}

std::optional<RunOutcome> OwedOnScales::Overruled(const std::set<int> &scales, RunOutcome proved) const
{
    for (const auto &[at, prior] : m_priors) {
        if (scales.contains(at.second) && Settled(prior) != Settled(proved))
            return prior;
    }
    return std::nullopt;
}

bool OwedOnScales::HeldNothing(Judgement &j, const Reading &reading)
{
    // Either way bears it out: its share of them is nought, whatever the
    // others hold, and it goes as the others of the part went.
    if (!reading.ways || reading.ways->size() < 2 || j.scales.size() != 1)
        return false;
    bool allHold = true;
    for (const StoredPlace &place : m_places) {
        if (place.scale == kTogether && !place.remainder && place.part == reading.ways->front().part) {
            const PartScales held = Scales(place);
            allHold = allHold && held.cleared.empty() && !held.notCleared.empty();
            j.closings.insert(place.closing);
        }
    }
    Assume(j.scales, allHold ? RunOutcome::NotCleared : RunOutcome::Cleared);
    j.empty = true;
    return true;
}

bool OwedOnScales::Prove(const ScaleFigures &figures)
{
    bool proved = false;
    for (Judgement j : Undecided()) {
        const Reading reading = Evaluate(j, figures);
        if (reading.ways && reading.ways->size() == 1) {
            // The products bear out one way alone.
            j.products = reading.ways->front();
            for (const int scale : j.products->holding) {
                if (!j.overruled)
                    j.overruled = Overruled({scale}, RunOutcome::NotCleared);
            }
            for (const int scale : j.products->cleared) {
                if (!j.overruled)
                    j.overruled = Overruled({scale}, RunOutcome::Cleared);
            }
            Assume(j.products->holding, RunOutcome::NotCleared);
            Assume(j.products->cleared, RunOutcome::Cleared);
            for (const StoredPlace &place : m_places) {
                if (place.scale == kTogether && !place.remainder && place.part == j.products->part)
                    j.closings.insert(place.closing);
            }
        } else if (HeldNothing(j, reading)) {
        } else if (reading.offBefore) {
            // The earlier closings are off it: a run of theirs cleared it.
            for (const auto &[at, prior] : m_priors) {
                if (!j.overruled && j.scales.contains(at.second) && m_runClosing[at.first] < *reading.offBefore
                    && Settled(prior) != RunOutcome::Cleared)
                    j.overruled = prior;
            }
            for (std::size_t r = 0; r < m_runs.size(); ++r) {
                if (m_runClosing[r] >= *reading.offBefore)
                    continue;
                for (auto &[scale, outcome] : m_runs[r].scales) {
                    if (j.scales.contains(scale) && Settled(outcome) == RunOutcome::Unknown)
                        outcome = RunOutcome::Cleared;
                }
            }
            // Told only where it overrules a word or a presumption.
            if (!j.overruled) {
                proved = true;
                continue;
            }
            j.closings.clear();
            for (int closing = 0; closing < *reading.offBefore; ++closing)
                j.closings.insert(closing);
        } else if (j.say == FiguresSay::Cleared && j.scales.size() == 1 && !j.scales.contains(kUnlistedScales)) {
            j.overruled = Overruled(j.scales, RunOutcome::Cleared);
            Assume(j.scales, RunOutcome::Cleared);
        } else {
            continue;
        }
        m_judged.push_back(j);
        proved = true;
    }
    return proved;
}

void OwedOnScales::StandOrAsk(const ScaleFigures &figures)
{
    // Every scale left is judged on the proofs alone before any word or
    // presumption is applied: none of them judges another.
    std::vector<Judgement> left;
    for (Judgement j : Undecided()) {
        Evaluate(j, figures);
        left.push_back(j);
    }
    std::vector<Judgement> asked;
    bool partly = false;
    for (Judgement &j : left) {
        if (std::any_of(j.scales.begin(), j.scales.end(), [&](int s) { return m_withdrawn.contains(s); })) {
            j.withdrawn = true;
            for (const int s : j.scales) {
                if (const auto found = m_together.find(s); found != m_together.end()) {
                    j.together = found->second.keys;
                    j.withdrawnWith.insert(found->second.scales.begin(), found->second.scales.end());
                    j.togetherClosings.insert(found->second.closings.begin(), found->second.closings.end());
                    j.clearedBeside.insert(found->second.cleared.begin(), found->second.cleared.end());
                }
            }
            for (const int s : j.scales)
                j.withdrawnWith.erase(s);
            j.overruled = Overruled(j.scales, RunOutcome::Unknown);
            asked.push_back(j);
            continue;
        }
        // The word or presumption set aside for each (run, scale) of them
        // still open; none where some is not covered by one.
        std::vector<std::pair<std::pair<std::size_t, int>, RunOutcome>> priors;
        bool covered = true;
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            for (const auto &[scale, outcome] : m_runs[r].scales) {
                if (!j.scales.contains(scale) || Settled(outcome) != RunOutcome::Unknown)
                    continue;
                if (const auto prior = m_priors.find({r, scale}); prior != m_priors.end())
                    priors.push_back(*prior);
                else
                    covered = false;
            }
        }
        const bool allHeld = !priors.empty() && std::all_of(priors.begin(), priors.end(), [](const auto &p) {
            return Settled(p.second) == RunOutcome::NotCleared;
        });
        // The presumption weighs less than a word: one that the scale was
        // cleared stands against it (and the scale is judged on that word).
        const bool wordAgainst = std::any_of(priors.begin(), priors.end(), [](const auto &p) {
            return WeightOf(p.second) > Weight::Presumption && Settled(p.second) != RunOutcome::NotCleared;
        });
        if (j.say == FiguresSay::Same && !wordAgainst) {
            // As stored on every key: presumed to hold them still where
            // nothing weightier says so already (a word that they do stays
            // a word), and where nothing was known of a run.
            for (const auto &[at, prior] : priors)
                m_runs[at.first].scales[at.second] = prior;
            for (std::size_t r = 0; r < m_runs.size() && !priors.empty(); ++r) {
                for (const auto &[scale, outcome] : m_runs[r].scales) {
                    const std::pair<QString, QString> run{m_runs[r].stamp, m_runs[r].part};
                    if (j.scales.contains(scale) && Settled(outcome) == RunOutcome::Unknown
                        && std::find(j.runsPresumed.begin(), j.runsPresumed.end(), run) == j.runsPresumed.end())
                        j.runsPresumed.push_back(run);
                }
            }
            Assume(j.scales, RunOutcome::PresumedNotCleared);
            // Told when it settles a run nothing was known of; a
            // presumption that stands as it was is not told again.
            if (priors.empty() || !covered)
                m_judged.push_back(j);
        } else if (!priors.empty() && !(j.say == FiguresSay::Cleared && allHeld)) {
            // The word, or the presumption, stands: nothing read contradicts
            // it. Of a set, the scales no word covers are asked about.
            for (const auto &[at, prior] : priors)
                m_runs[at.first].scales[at.second] = prior;
            partly = partly || !covered;
        } else {
            // Of a set whose figures prove that not all of them still hold
            // the closings, a word or presumption that they do is overruled.
            if (j.say == FiguresSay::Cleared && allHeld)
                j.overruled = priors.front().second;
            asked.push_back(j);
        }
    }
    if (!partly) {
        m_doubts.insert(m_doubts.end(), asked.begin(), asked.end());
        return;
    }
    // The scales left beside others' words, asked with the figures they read
    // with them: those words prove nothing of them (see Judgement::onWord).
    for (Judgement j : Undecided()) {
        const Reading reading = Evaluate(j, figures);
        if (HeldNothing(j, reading)) {
            m_judged.push_back(j);
            continue;
        }
        j.onWord = true;
        for (const Judgement &a : asked) {
            if (std::none_of(a.scales.begin(), a.scales.end(), [&](int s) { return j.scales.contains(s); }))
                continue;
            if (a.withdrawn) {
                j.withdrawn = true;
                j.together = a.together;
                j.withdrawnWith.insert(a.withdrawnWith.begin(), a.withdrawnWith.end());
                j.togetherClosings.insert(a.togetherClosings.begin(), a.togetherClosings.end());
                j.clearedBeside.insert(a.clearedBeside.begin(), a.clearedBeside.end());
            }
            if (!j.overruled)
                j.overruled = a.overruled;
        }
        m_doubts.push_back(j);
    }
}

bool OwedOnScales::Withdraw(const ScaleFigures &figures)
{
    // Right after a clearing only the machine totals are of now.
    if (figures.machinesOnly)
        return false;
    const std::size_t before = m_withdrawn.size();
    // A part the scales hold together, every scale of it holding its share
    // as proved, said or presumed: its keys, read of them all, check the
    // words and presumptions among them.
    std::set<QString> parts;
    for (const StoredPlace &place : m_places) {
        if (place.scale == kTogether && !place.remainder)
            parts.insert(place.part);
    }
    for (const QString &part : parts) {
        const PartStillOn on = GatherStillOn(part);
        const std::set<int> &tentative = on.tentativeHolding;
        if (on.unknown || !on.cleared.empty() || on.places.empty() || tentative.empty()
            || tentative.contains(kUnlistedScales))
            continue;
        const KeysCompared keys = figures.keys(on.places);
        if (Say(keys) != FiguresSay::Cleared)
            continue;
        for (const int scale : tentative) {
            m_withdrawn.insert(scale);
            m_together[scale] = {keys, tentative, on.closings, {}};
        }
    }
    // A part split between scales cleared and scales that hold their share,
    // one of them at least on a word or a presumption, nobody having sold
    // since (every scale's machine totals as still held on it): what is read
    // of the part is then what the holders hold, no more, so a key that
    // counts as many of everything as was stored (the cleared scales' share
    // of it had none) reads every figure as stored, and none reads more.
    if (m_pending.remainders.empty() && m_pending.apart.empty()
        && NothingSoldSince(figures.readsMachines, figures.stored, figures.read).value_or(false)) {
        for (const QString &part : parts) {
            const PartStillOn on = GatherStillOn(part);
            std::set<int> tentative = on.tentativeHolding;
            tentative.insert(on.tentativeCleared.begin(), on.tentativeCleared.end());
            if (on.unknown || on.cleared.empty() || tentative.empty() || tentative.contains(kUnlistedScales))
                continue;
            const KeysCompared keys = figures.keys(on.places);
            if (!keys.differs && !keys.more)
                continue;
            for (const int scale : tentative) {
                m_withdrawn.insert(scale);
                m_together[scale] = {keys, tentative, on.closings, on.cleared};
            }
        }
    }
    // T422: the machines' totals and the products' are the same sales when
    // each machine holds the same closings in both; where the reading says
    // they are not, what was said or presumed of them is no longer taken.
    if (m_pending.family == rq740ol::ScaleFamily::T422 && figures.productsMachinesDiffer && !PartlyCleared()) {
        for (const StoredPlace &place : m_places) {
            if (place.part == carcassPart())
                continue;
            const PartScales held = Scales(place);
            std::set<int> tentative;
            for (const std::set<int> *scales : {&held.notCleared, &held.cleared}) {
                for (const int scale : *scales) {
                    if (scale != kUnlistedScales && TentativeAt(place.closing, place.part, scale))
                        tentative.insert(scale);
                }
            }
            for (const int scale : tentative) {
                m_withdrawn.insert(scale);
                Together &together = m_together[scale];
                together.scales.insert(tentative.begin(), tentative.end());
                together.closings.insert(place.closing);
            }
        }
    }
    return m_withdrawn.size() > before;
}

void OwedOnScales::Judge(const ScaleFigures &figures)
{
    m_judged.clear();
    m_doubts.clear();
    m_empty.clear();
    m_emptyScales.clear();
    m_withdrawn.clear();
    m_together.clear();
    m_priors.clear();
    FindEmpty(figures);
    if (!figures.readNow) {
        SettleEmpty(true);
        return;
    }
    // What a person said, and what an earlier closing presumed, stand aside
    // while the figures are read: only proofs judge another scale, so the
    // verdict is the same whatever the order of the scales.
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        for (auto &[scale, outcome] : m_runs[r].scales) {
            if (Tentative(outcome)) {
                m_priors[{r, scale}] = outcome;
                outcome = RunOutcome::Unknown;
            }
        }
    }
    const std::vector<ClearingRun> aside = m_runs;
    const std::vector<Judgement> empty = m_judged;
    // Proofs first, to the last one they lead to; then what is left stands
    // on its word or presumption, unless the keys of the scales together
    // contradict it: withdrawn, it is judged again as not known.
    for (;;) {
        m_runs = aside;
        m_judged = empty;
        m_doubts.clear();
        while (Prove(figures)) {
        }
        StandOrAsk(figures);
        if (!Withdraw(figures))
            break;
    }
    // A word or presumption on a run no place of now asks about (a part a
    // later remainder or closing stands for) stays as it was.
    std::set<int> doubted;
    for (const Judgement &j : m_doubts)
        doubted.insert(j.scales.begin(), j.scales.end());
    for (const auto &[at, prior] : m_priors) {
        RunOutcome &outcome = m_runs[at.first].scales[at.second];
        if (Settled(outcome) == RunOutcome::Unknown && !doubted.contains(at.second) && !doubted.contains(kUnlistedScales))
            outcome = prior;
    }
    SettleEmpty(true);
    Quote(m_judged);
    Quote(m_doubts);
}

void OwedOnScales::Quote(std::vector<Judgement> &judgements) const
{
    for (Judgement &j : judgements) {
        j.overruledEach.clear();
        j.overruledBox.clear();
        if (!j.overruled)
            continue;
        // In the runs' order: each scale's first word or presumption of that sense.
        for (const auto &[at, prior] : m_priors) {
            if (j.scales.contains(at.second) && Settled(prior) == Settled(*j.overruled)
                && j.overruledEach.emplace(at.second, prior).second) {
                const std::map<int, std::set<int>> &boxes = m_runs[at.first].boxes;
                if (const auto box = boxes.find(at.second); box != boxes.end())
                    j.overruledBox.emplace(at.second, box->second);
            }
        }
    }
}

void OwedOnScales::SettleEmpty(bool now)
{
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        ClearingRun &run = m_runs[r];
        std::optional<RunOutcome> others;
        bool agree = true;
        std::vector<int> empty;
        for (const auto &[scale, outcome] : run.scales) {
            // Nothing of the closings the run takes is on it: they stored
            // nothing of it, or an earlier run proved it cleared of them.
            const bool holdsNothing = scale != kUnlistedScales
                && std::all_of(m_places.begin(), m_places.end(), [&](const StoredPlace &p) {
                       return p.scale != kTogether || p.part != run.part || p.closing > m_runClosing[r]
                           || Empty(p.closing, scale)
                           || (p.closing < m_runClosing[r] && ClearedBefore(p.closing, p.part, scale, r));
                   })
                && std::any_of(m_places.begin(), m_places.end(), [&](const StoredPlace &p) {
                       return p.scale == kTogether && p.part == run.part && p.closing <= m_runClosing[r];
                   });
            const RunOutcome settled = Settled(outcome);
            if (holdsNothing) {
                if (settled == RunOutcome::Unknown)
                    empty.push_back(scale);
                continue;
            }
            if (settled == RunOutcome::Unknown) {
                agree = false;
                continue;
            }
            agree = agree && (!others || *others == settled);
            others = settled;
        }
        // Left as the others were, it splits nothing.
        if (!agree && !now)
            continue;
        const RunOutcome as = agree && others == RunOutcome::NotCleared ? RunOutcome::NotCleared : RunOutcome::Cleared;
        for (const int scale : empty)
            run.scales[scale] = as;
    }
}

std::optional<Judgement> OwedOnScales::HoldContradicted(const ScaleFigures &figures, const std::set<int> &answered) const
{
    for (const QString &part : PartsWhere(&PartScales::notCleared, answered)) {
        std::vector<StoredPlace> ofPart;
        std::set<int> holding;
        bool allHold = true;
        for (const PartScales &held : StillOn(part)) {
            allHold = allHold && held.cleared.empty() && held.unknown.empty();
            holding.insert(held.notCleared.begin(), held.notCleared.end());
            ofPart.push_back(held.place);
        }
        if (!allHold || ofPart.empty())
            continue;
        Judgement j;
        j.scales = holding;
        for (const StoredPlace &place : ofPart)
            j.closings.insert(place.closing);
        j.keys = figures.keys(ofPart);
        j.say = Say(j.keys);
        if (j.say == FiguresSay::Cleared) {
            j.figures = figures.totals(ofPart);
            return j;
        }
    }
    return std::nullopt;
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
