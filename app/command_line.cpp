#include "app/command_line.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "document/document.h"
#include "texts/texts.h"

namespace {

// An option that takes a value: a file name, or a whole number from 1 to `highest`.
struct ValueOption {
    std::string_view name;
    std::string_view needs;  // what the value is, as the messages say it
    int highest = 0;         // 0: a file name
    std::string Options::*text = nullptr;
    int Options::*number = nullptr;
};

const ValueOption kValueOptions[] = {
    {"--scale", texts::kWindowScaleRange, 8, nullptr, &Options::scale},
    {"--export-scale", texts::kExportScaleRange, document::kMaxScale, nullptr,
     &Options::exportScale},
    {"--export", texts::kAFileName, 0, &Options::exportPath, nullptr},
    {"--timelapse", texts::kAFileName, 0, &Options::timelapsePath, nullptr},
    {"--replay", texts::kAScript, 0, &Options::replayScript, nullptr},
};

const ValueOption* valueOption(std::string_view name) {
    for (const ValueOption& option : kValueOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// A lone "-" is a name like any other.
bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// A whole number from 1 to `highest`, or 0.
int parseWhole(std::string_view text, int highest) {
    const std::string copy(text);
    char* end = nullptr;
    const long value = std::strtol(copy.c_str(), &end, 10);
    return !copy.empty() && *end == '\0' && value >= 1 && value <= highest ? static_cast<int>(value)
                                                                           : 0;
}

// What makes the options, each fine on its own, no run; empty when they make one. The replay
// works only with the files its script names; an export scale needs an export; a run writes
// one file; a run that writes one opens no window to give a scale.
std::string conflictOf(const Options& options) {
    const bool exporting = !options.exportPath.empty() || !options.timelapsePath.empty();
    if (!options.replayScript.empty()) {
        if (!options.document.empty()) {
            return texts::replayWithDocument(options.document);
        }
        if (exporting) {
            return texts::notTogether("--replay",
                                      options.exportPath.empty() ? "--timelapse" : "--export");
        }
    }
    if (!options.exportPath.empty() && !options.timelapsePath.empty()) {
        return std::string(texts::kOneFileARun);
    }
    if (options.exportScale != 0 && !exporting) {
        return std::string(texts::kExportScaleAlone);
    }
    if (options.scale != 0 && exporting) {
        return std::string(texts::kScaleWithExport);
    }
    return {};
}

}  // namespace

CommandLine readCommandLine(std::span<const char* const> arguments) {
    CommandLine line;
    Options& options = line.options;
    const auto misuse = [&line](std::string problem) {
        line.action = CommandLine::Action::misuse;
        line.problem = std::move(problem);
        return line;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || !isOption(argument)) {
            if (argument.empty()) {
                return misuse(std::string(texts::kEmptyDocumentName));
            }
            if (!options.document.empty()) {
                return misuse(texts::twoDocuments(options.document, argument));
            }
            options.document = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        }
        if (name == "--help" || name == "-h" || name == "--version") {
            if (value) {
                return misuse(texts::optionTakesNoValue(name));
            }
            line.action = name == "--version" ? CommandLine::Action::showVersion
                                              : CommandLine::Action::showHelp;
            return line;
        }
        const ValueOption* option = valueOption(name);
        if (option == nullptr) {
            return misuse(texts::unknownOption(name));
        }
        // The next argument is the value unless it is another long option: `--export --scale 2`
        // lacks a file name rather than naming one "--scale".
        if (!value && i + 1 < arguments.size() &&
            std::string_view(arguments[i + 1]).substr(0, 2) != "--") {
            value = arguments[++i];
        }
        if (!value || value->empty()) {
            return misuse(texts::optionNeeds(name, option->needs));
        }
        if (option->text != nullptr) {
            options.*(option->text) = *value;
            continue;
        }
        const int number = parseWhole(*value, option->highest);
        if (number == 0) {
            return misuse(texts::optionTakes(name, option->needs, *value));
        }
        options.*(option->number) = number;
    }
    if (std::string conflict = conflictOf(options); !conflict.empty()) {
        return misuse(std::move(conflict));
    }
    return line;
}
