#include "main/AutomationScript.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "app/PageType.h"

namespace hp::main {

namespace {

bool IsPageName(std::string_view name) {
    for (app::PageType type : app::kPageTypes)
        if (app::PageTypeName(type) == name) return true;
    return false;
}

std::string PageNames() {
    std::string names;
    for (app::PageType type : app::kPageTypes)
        names += (names.empty() ? "" : ", ") + std::string(app::PageTypeName(type));
    return names;
}

struct VerbShape {
    std::string_view word;
    AutomationVerb verb;
    bool takesName;  // a first word that is not a number
    int numbers;     // numbers that must follow
    int optionalNumbers;
};

constexpr VerbShape kVerbs[] = {
    {"wait-page", AutomationVerb::WaitPage, true, 0, 1},
    {"tap", AutomationVerb::Tap, false, 2, 0},
    {"drag", AutomationVerb::Drag, false, 5, 0},
    {"pinch", AutomationVerb::Pinch, false, 4, 0},
    {"key", AutomationVerb::Key, true, 0, 0},
    {"wait-ms", AutomationVerb::WaitMs, false, 1, 0},
    {"paint-all", AutomationVerb::PaintAll, false, 0, 1},
    {"screenshot", AutomationVerb::Screenshot, true, 0, 0},
    {"expect-toast", AutomationVerb::ExpectToast, true, 0, 0},
    {"dump-ui", AutomationVerb::DumpUi, true, 0, 0},
    {"tap-node", AutomationVerb::TapNode, true, 0, 1},
    {"wait-node", AutomationVerb::WaitNode, true, 0, 1},
    {"auto-tap", AutomationVerb::AutoTap, true, 0, 0},
    {"count-resources", AutomationVerb::CountResources, true, 0, 0},
    {"import", AutomationVerb::Import, true, 0, 0},
    {"quit", AutomationVerb::Quit, false, 0, 0},
};

std::optional<double> ParseNumber(std::string_view word) {
    double value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Result<std::vector<AutomationCommand>> ParseAutomationScript(const std::string& script) {
    std::vector<AutomationCommand> commands;
    std::istringstream lines(script);
    std::string raw;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        return Error{"line " + std::to_string(lineNumber) + ": " + message};
    };
    while (std::getline(lines, raw)) {
        ++lineNumber;
        std::string line = Trim(std::string_view(raw).substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string verbWord;
        words >> verbWord;
        const VerbShape* shape = nullptr;
        for (const auto& candidate : kVerbs)
            if (candidate.word == verbWord) shape = &candidate;
        if (!shape) return fail("unknown command \"" + verbWord + "\"");

        AutomationCommand command{shape->verb, lineNumber, {}, {}, {}};
        if (shape->verb == AutomationVerb::ExpectToast) {
            command.text = Trim(std::string_view(line).substr(verbWord.size()));
            if (command.text.empty()) return fail("expect-toast needs the toast's text");
            commands.push_back(std::move(command));
            continue;
        }
        std::vector<std::string> arguments;
        for (std::string word; words >> word;) arguments.push_back(word);
        if (shape->verb == AutomationVerb::Import) {
            if (arguments.empty() || arguments.size() > 2) return fail("import takes a FILE and at most a DETAIL");
            command.text = arguments[0];
            command.option = arguments.size() == 2 ? arguments[1] : kImportDetails[0];
            bool known = false;
            for (const char* detail : kImportDetails) known = known || command.option == detail;
            if (!known)
                return fail("\"" + command.option + "\" is no detail; the details are simple, medium, detailed");
            commands.push_back(std::move(command));
            continue;
        }
        std::size_t next = 0;
        if (shape->takesName) {
            if (arguments.empty()) return fail(verbWord + " needs a name");
            command.text = arguments[next++];
        }
        const std::size_t numbersGiven = arguments.size() - next;
        if (numbersGiven < static_cast<std::size_t>(shape->numbers) ||
            numbersGiven > static_cast<std::size_t>(shape->numbers + shape->optionalNumbers))
            return fail(
                verbWord + " takes " + std::to_string(shape->numbers) +
                (shape->optionalNumbers ? " to " + std::to_string(shape->numbers + shape->optionalNumbers) : "") +
                " numbers");
        for (; next < arguments.size(); ++next) {
            auto number = ParseNumber(arguments[next]);
            if (!number) return fail("\"" + arguments[next] + "\" is not a number");
            command.numbers.push_back(*number);
        }
        if (shape->verb == AutomationVerb::Key && command.text != "back") return fail("the only key is \"back\"");
        if (shape->verb == AutomationVerb::WaitPage && !IsPageName(command.text))
            return fail("no page is named \"" + command.text + "\"; the pages are " + PageNames());
        for (double number : command.numbers)
            if (number < 0 && shape->verb != AutomationVerb::Tap && shape->verb != AutomationVerb::Drag &&
                shape->verb != AutomationVerb::Pinch)
                return fail("negative numbers are not allowed here");
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace hp::main
