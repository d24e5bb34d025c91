/*
 * Turns the rows of an attempts CSV into per-stage figures and picks out the stages that differ
 * sharply from their neighbours. ReadCsv splits the text with Records, finds the columns by header
 * name and gives up at the first fault; Summarise folds the attempts into one entry per stage;
 * FindSpikes compares each entry with the median around it, and Describe and LevelsCsv turn the
 * results into text. The functions keep no state between calls, but Summarise depends on the order
 * of the attempts.
 */
#include "game/data/DifficultyReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

namespace game {

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Record {
    int line = 0; // where it starts, 1-based
    std::vector<std::string> fields;
};

// RFC 4180 records: quoted fields may hold commas, doubled quotes and line breaks.
std::optional<std::vector<Record>> Records(std::string_view text, std::string& error) {
    std::vector<Record> records;
    Record record{1, {}};
    std::string field;
    // wasQuoted stays set after the closing quote until the field ends. It tells an empty quoted
    // field from no field at all, and lets text after the closing quote be refused.
    bool quoted = false, wasQuoted = false;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote stands for one quote character and does not close the field: "a
            // ""b""" reads as a "b".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"', ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Line breaks inside quotes belong to the field but still count, so later records
                // report their true starting line.
                line += c == '\n';
                field += c;
            }
        } else if (c == '"') {
            // A quote may only open a field: both a"b and a second quoted part after a closed one
            // end up here.
            if (!field.empty() || wasQuoted) {
                error = fmt::format("line {}: a quote inside an unquoted field", line);
                return std::nullopt;
            }
            quoted = wasQuoted = true;
        } else if (c == ',') {
            record.fields.push_back(std::move(field));
            // The moved-from string has unspecified content, so it is cleared before the next
            // field is gathered.
            field.clear(), wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            // CR LF is one line end; a lone CR or a lone LF ends the record too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            record.fields.push_back(std::move(field));
            field.clear(), wasQuoted = false;
            records.push_back(std::move(record));
            record = Record{++line, {}};
        } else if (wasQuoted) {
            error = fmt::format("line {}: text after a closing quote", line);
            return std::nullopt;
        } else {
            field += c;
        }
    }
    if (quoted) {
        // Names the line where the record starts, since the open quote has swallowed everything up
        // to the end of the text.
        error = fmt::format("line {}: a quoted field is never closed", record.line);
        return std::nullopt;
    }
    // The last record may lack a line break. After "1,2," the field is empty but the record
    // already holds two, so the third, empty one is still added.
    if (!field.empty() || wasQuoted || !record.fields.empty()) {
        record.fields.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    // A blank line parses as one empty field; dropping it here keeps it from failing the field
    // count in ReadCsv.
    std::erase_if(records, [](const Record& r) { return r.fields.size() == 1 && r.fields[0].empty(); });
    return records;
}

// The whole text must be the number: "12x" stops early and fails, as do an empty text, a leading
// space and a value out of range.
template <typename Number> bool Parse(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc{} && stop == end;
}

} // namespace

// Counts every attempt, but takes the clock figures from the first cleared attempt in input order,
// or from the last attempt if none cleared. The map puts the result in stage order, whatever the
// order of the input.
std::vector<DifficultyReport::LevelFigures>
DifficultyReport::Summarise(const std::vector<Attempt>& attempts) {
    std::map<int, LevelFigures> byStage;
    std::map<int, bool> won;
    for (const Attempt& a : attempts) {
        LevelFigures& level = byStage[a.stage];
        level.stage = a.stage;
        ++level.attempts;
        const bool cleared = a.outcome == "cleared";
        level.cleared += cleared;
        // Each attempt overwrites the one before until a win freezes the figures. With lost,
        // cleared, lost, the second attempt's time stays.
        if (!won[a.stage]) {
            level.timeLimit = a.timeLimit;
            // Without the reset, an attempt with no time limit would keep the share of an earlier
            // one.
            level.timeShare.reset();
            if (a.timeLimit > 0)
                level.timeShare = std::clamp(a.timeUsed / a.timeLimit, 0.0, 1.0);
            won[a.stage] = cleared;
        }
    }
    std::vector<LevelFigures> levels;
    for (const auto& [stage, level] : byStage)
        levels.push_back(level);
    return levels;
}

// Tests each level for both kinds of spike, so one stage can yield two entries, the time share
// first.
std::vector<DifficultyReport::Spike> DifficultyReport::FindSpikes(const std::vector<LevelFigures>& levels) {
    // The pointers refer into levels, which must stay unchanged during the search. If a stage is
    // listed twice, the later entry serves as the neighbour.
    std::map<int, const LevelFigures*> byStage;
    for (const LevelFigures& level : levels)
        byStage[level.stage] = &level;
    std::vector<Spike> spikes;
    for (const LevelFigures& level : levels) {
        // The window is cut off at stage 1 but not refilled on the other side: with kReach 5,
        // stage 3 looks at 1..8.
        const int from = std::max(1, level.stage - kReach), to = level.stage + kReach;
        std::vector<double> shares, rates;
        for (auto it = byStage.lower_bound(from); it != byStage.end() && it->first <= to; ++it) {
            if (it->first == level.stage)
                continue;
            if (it->second->timeShare)
                shares.push_back(*it->second->timeShare);
            if (it->second->attempts > 0)
                rates.push_back(it->second->ClearRate());
        }
        // Both tests must hold. The factor alone would flag tiny shares: 0.04 is twice a median of
        // 0.02 but only 0.02 above it, short of kShareMargin.
        if (level.timeShare && static_cast<int>(shares.size()) >= kMinNeighbours) {
            const double median = Median(shares);
            if (*level.timeShare >= kShareFactor * median && *level.timeShare - median >= kShareMargin)
                spikes.push_back({Kind::TimeShare, level.stage, *level.timeShare, median, from, to,
                                  static_cast<int>(shares.size())});
        }
        if (level.attempts > 0 && static_cast<int>(rates.size()) >= kMinNeighbours) {
            const double median = Median(rates);
            // Strictly below: against a median of 1.0, a rate of 0.5 is no spike, 0.49 is.
            if (level.ClearRate() < median - kClearRateDrop)
                spikes.push_back({Kind::ClearRate, level.stage, level.ClearRate(), median, from, to,
                                  static_cast<int>(rates.size())});
        }
    }
    return spikes;
}

std::string DifficultyReport::Describe(const Spike& spike) {
    // A median of 0 allows no ratio, so infinity is passed and printed as "inf".
    if (spike.kind == Kind::TimeShare)
        return fmt::format("stage {}: time share {:.3f} is {:.1f} times the median {:.3f} of {} stages in "
                           "{}-{} (a spike from {:.1f} times and {:.2f} above)",
                           spike.stage, spike.value, spike.median > 0 ? spike.value / spike.median : INFINITY,
                           spike.median, spike.neighbours, spike.from, spike.to, kShareFactor, kShareMargin);
    return fmt::format("stage {}: clear rate {:.2f} against the median {:.2f} of {} stages in {}-{} (a "
                       "spike from {:.2f} below)",
                       spike.stage, spike.value, spike.median, spike.neighbours, spike.from, spike.to,
                       kClearRateDrop);
}

// The time_share cell stays empty for a level without a timer, which keeps it apart from a share
// of 0.
std::string DifficultyReport::LevelsCsv(const std::vector<LevelFigures>& levels) {
    std::string text = "stage,attempts,cleared_attempts,clear_rate,cleared,time_limit,time_share\n";
    for (const LevelFigures& level : levels)
        text += fmt::format("{},{},{},{:.3f},{},{:.0f},{}\n", level.stage, level.attempts, level.cleared,
                            level.ClearRate(), level.cleared > 0 ? "yes" : "no", level.timeLimit,
                            level.timeShare ? fmt::format("{:.3f}", *level.timeShare) : "");
    return text;
}

std::optional<std::vector<DifficultyReport::Attempt>> DifficultyReport::ReadCsv(std::string_view text,
                                                                                std::string& error) {
    const std::optional<std::vector<Record>> records = Records(text, error);
    if (!records)
        return std::nullopt;
    if (records->empty()) {
        error = "empty: no header and no attempt";
        return std::nullopt;
    }
    const std::vector<std::string>& header = records->front().fields;
    std::map<std::string, std::size_t> column;
    // emplace keeps the first column when a header name occurs twice.
    for (std::size_t i = 0; i < header.size(); ++i)
        column.emplace(header[i], i);
    for (const char* name : {"stage", "attempt", "outcome", "time_used", "time_limit"}) {
        if (!column.count(name)) {
            error = fmt::format("line 1: no '{}' column (the header must name stage, attempt, outcome, "
                                "time_used and time_limit)",
                                name);
            return std::nullopt;
        }
    }
    std::vector<Attempt> attempts;
    // Stage and attempt together identify a row; the same pair a second time is a fault.
    std::set<std::pair<int, int>> seen;
    for (std::size_t r = 1; r < records->size(); ++r) {
        const Record& record = (*records)[r];
        // Reports the record's own starting line, because quoted line breaks and dropped blank
        // lines make its index differ from the line number.
        const auto fault = [&](const std::string& what) {
            error = fmt::format("line {}: {}", record.line, what);
            return std::nullopt;
        };
        if (record.fields.size() != header.size())
            return fault(
                fmt::format("{} fields where the header has {}", record.fields.size(), header.size()));
        // The lookup cannot miss: the names used below were checked against the header, and the
        // record has as many fields as the header.
        const auto field = [&](const char* name) -> const std::string& {
            return record.fields[column[name]];
        };
        Attempt a;
        if (!Parse(field("stage"), a.stage) || a.stage < 1)
            return fault(fmt::format("stage '{}' is not a stage number", field("stage")));
        if (!Parse(field("attempt"), a.attempt) || a.attempt < 1)
            return fault(fmt::format("attempt '{}' is not an attempt number", field("attempt")));
        if (!seen.insert({a.stage, a.attempt}).second)
            return fault(fmt::format("stage {} attempt {} is there twice", a.stage, a.attempt));
        a.outcome = field("outcome");
        if (a.outcome.empty())
            return fault("no outcome");
        for (const auto& [name, value] :
             {std::pair{"time_used", &a.timeUsed}, {"time_limit", &a.timeLimit}}) {
            // from_chars accepts "inf" and "nan" for a double, hence the check for a finite value.
            if (!Parse(field(name), *value) || !std::isfinite(*value) || *value < 0)
                return fault(fmt::format("{} '{}' is not a number of seconds", name, field(name)));
        }
        attempts.push_back(std::move(a));
    }
    if (attempts.empty()) {
        error = "no attempt: the report has only its header";
        return std::nullopt;
    }
    return attempts;
}

} // namespace game
