// A film's script: its lines read into keyframes.
#include "filmscript.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "viewtext.h"

namespace varnik {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "8s", "2.5s", "0.125s" in milliseconds; nothing for anything else, or beyond a day.
std::optional<std::int64_t> Milliseconds(std::string_view text)
{
    if (!text.ends_with('s')) {
        return std::nullopt;
    }
    text.remove_suffix(1);
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() || whole.size() > 6 || !AllDigits(whole)
        || (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 3 || !AllDigits(fraction)))) {
        return std::nullopt;
    }
    std::int64_t ms = 0;
    for (const char c : whole) {
        ms = ms * 10 + (c - '0');
    }
    for (std::size_t i = 0; i < 3; ++i) {
        ms = ms * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    if (ms > MaxFilmMilliseconds) {
        return std::nullopt;
    }
    return ms;
}

// A part as a message shows it: cut short when long, never inside a UTF-8 character.
std::string Shown(std::string_view part)
{
    constexpr std::size_t Longest = 40;
    if (part.size() <= Longest) {
        return std::string(part);
    }
    std::size_t end = Longest;
    while (end > 0 && (static_cast<unsigned char>(part[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(part.substr(0, end)) + "…";
}

FilmProblem Problem(int line, std::string_view part, std::string_view german, std::string_view english)
{
    const std::string number = std::to_string(line);
    return {line, "Zeile " + number + ": „" + Shown(part) + "“: " + std::string(german),
        "line " + number + ": '" + Shown(part) + "': " + std::string(english)};
}

// The fields a keyframe has so far, in the order they were first named: a
// line's fields replace those of the lines before.
class Fields {
public:
    // Applies a keyframe's named fields (each a part "name=value").
    void Apply(const std::vector<std::pair<std::string, std::string>>& named)
    {
        const auto names = [&](std::string_view name) {
            return std::any_of(named.begin(), named.end(), [&](const auto& field) { return field.first == name; });
        };
        for (const auto& [name, part] : named) {
            if (name == "zahl" && !names("versatz")) {
                Remove("versatz"); // the number itself at the centre
            } else if (name == "start" && !names("zahl")) {
                Remove("zahl"); // the start at the centre, as Startzahl puts it
                Remove("versatz");
            } else if (name == "polynom") {
                Remove("linie");
            } else if (name == "linie") {
                Remove("polynom");
            }
            if (part.size() == name.size() + 1 && part.back() == '=') {
                Remove(name); // back to the default
            } else {
                Set(name, part);
            }
        }
    }

    // The parts joined as an address.
    std::string Text() const
    {
        std::string text;
        for (const auto& [name, part] : fields_) {
            text += (text.empty() ? "" : "&") + part;
        }
        return text;
    }

    // Forgets a part that was refused, so that later lines do not name it again.
    void Forget(std::string_view part)
    {
        std::erase_if(fields_, [&](const auto& field) { return field.second == part; });
    }

private:
    void Set(const std::string& name, const std::string& part)
    {
        const auto found
            = std::find_if(fields_.begin(), fields_.end(), [&](const auto& field) { return field.first == name; });
        if (found != fields_.end()) {
            found->second = part;
        } else {
            fields_.emplace_back(name, part);
        }
    }
    void Remove(std::string_view name)
    {
        std::erase_if(fields_, [&](const auto& field) { return field.first == name; });
    }

    std::vector<std::pair<std::string, std::string>> fields_;
};

constexpr std::array<std::string_view, 4> RunningFields = {"zahl", "start", "abstand", "laenge"};

// Reads one line's keyframes into result, or its problems.
class ScriptReader {
public:
    ScriptReader(int width, int height) : width_(width), height_(height) { }

    void ReadLine(int line, std::string_view text)
    {
        const std::size_t space = std::find_if(text.begin(), text.end(), IsSpace) - text.begin();
        const std::string_view timeText = text.substr(0, space);
        const std::string_view rest = space < text.size() ? Trimmed(text.substr(space)) : std::string_view();
        const std::size_t dots = timeText.find("..");
        const bool span = dots != std::string_view::npos;
        const std::optional<std::int64_t> from = Milliseconds(timeText.substr(0, dots));
        const std::optional<std::int64_t> to = span ? Milliseconds(timeText.substr(dots + 2)) : from;
        if (!from || !to) {
            Refuse(Problem(line, timeText, "ist keine Zeit wie 8s oder 2.5s (bis 86400s)",
                "is not a time such as 8s or 2.5s (up to 86400s)"));
            return;
        }
        if (!result_.script.keyframes.empty() && *from < result_.script.keyframes.back().millisecond) {
            Refuse(Problem(line, timeText, "liegt vor der Zeit der Zeile davor", "lies before the time of the line above"));
            return;
        }
        if (*to < *from) {
            Refuse(Problem(line, timeText, "endet vor seinem Beginn", "ends before it begins"));
            return;
        }

        std::vector<std::pair<std::string, std::string>> first; // the fields at the first time
        std::vector<std::pair<std::string, std::string>> last;  // and at the span's end
        bool refused = false;
        for (std::size_t at = 0; at <= rest.size() && !rest.empty();) {
            const std::size_t amp = std::min(rest.find('&', at), rest.size());
            const std::string_view part = rest.substr(at, amp - at);
            at = amp + 1;
            if (part.empty()) {
                continue;
            }
            const std::size_t equals = part.find('=');
            const std::string name(part.substr(0, equals));
            const std::string_view value = equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
            const std::size_t range = value.find("..");
            if (name == "bild") {
                refused = Refuse(Problem(line, part, "gehört nicht zu einem Film", "is not part of a film"));
            } else if (range == std::string_view::npos) {
                first.emplace_back(name, part);
            } else if (!span) {
                refused = Refuse(Problem(line, part, "ein Bereich A..B braucht zwei Zeiten wie 0s..8s",
                    "a range A..B needs two times such as 0s..8s"));
            } else if (std::find(RunningFields.begin(), RunningFields.end(), name) == RunningFields.end()) {
                refused = Refuse(Problem(line, part, "nur zahl, start, abstand und laenge laufen von A bis B",
                    "only zahl, start, abstand and laenge run from A to B"));
            } else if (range + 2 == value.size()) {
                refused = Refuse(Problem(line, part, "dem Bereich fehlt sein Ende B", "the range has no end B"));
            } else {
                if (range > 0) {
                    first.emplace_back(name, name + "=" + std::string(value.substr(0, range)));
                }
                last.emplace_back(name, name + "=" + std::string(value.substr(range + 2)));
            }
        }
        if (refused) {
            return;
        }
        AddKeyframe(line, *from, first);
        if (span) {
            AddKeyframe(line, *to, last);
        }
    }

    FilmText Result() &&
    {
        if (result_.script.keyframes.empty() && result_.problems.empty()) {
            result_.problems.push_back({0, "Das Drehbuch nennt keine Zeit", "the script names no time"});
        }
        return std::move(result_);
    }

private:
    bool Refuse(FilmProblem problem)
    {
        result_.problems.push_back(std::move(problem));
        return true;
    }

    void AddKeyframe(int line, std::int64_t millisecond, const std::vector<std::pair<std::string, std::string>>& named)
    {
        fields_.Apply(named);
        const ViewText read = ReadViewText(fields_.Text(), width_, height_);
        const std::string number = std::to_string(line);
        for (std::size_t i = 0; i < read.refused.size(); ++i) {
            result_.problems.push_back({line, "Zeile " + number + ": " + read.notUnderstood[i],
                "line " + number + ": '" + Shown(read.refused[i].part) + "': " + read.refused[i].english});
            fields_.Forget(read.refused[i].part);
        }
        result_.script.keyframes.push_back({millisecond, read.view, line});
    }

    int width_;
    int height_;
    Fields fields_;
    FilmText result_;
};

} // namespace

FilmText ReadFilmScript(std::string_view text, int width, int height)
{
    ScriptReader reader(width, height);
    int line = 0;
    while (true) {
        ++line;
        const std::size_t end = text.find_first_of("\n;");
        const std::string_view content = Trimmed(text.substr(0, end));
        if (!content.empty() && !content.starts_with('#')) {
            reader.ReadLine(line, content);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return std::move(reader).Result();
}

FilmScript ParseFilmScript(std::string_view text, int width, int height)
{
    FilmText read = ReadFilmScript(text, width, height);
    if (!read.problems.empty()) {
        throw ViewLimit(read.problems.front().english, read.problems.front().german);
    }
    return std::move(read.script);
}

} // namespace varnik
