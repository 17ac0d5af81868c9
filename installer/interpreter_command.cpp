#include "installer/interpreter_command.h"

#include "installer/dos_names.h"

namespace installer {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) {
            ++i;
        }
        if (i > start) {
            words.emplace_back(text.substr(start, i - start));
        }
    }
    return words;
}

bool is_drive(const std::string& word) {
    return word.size() == 2 && word[1] == ':' &&
           ((word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z'));
}

InterpreterCommand with_paths(CommandKind kind, const std::vector<std::string>& words,
                              std::size_t fewest, std::size_t most, std::string_view usage) {
    InterpreterCommand command;
    const std::size_t count = words.size() - 1;
    if (count < fewest || count > most) {
        command.problem = "usage: " + std::string(usage);
        return command;
    }
    command.kind = kind;
    command.arguments.assign(words.begin() + 1, words.end());
    return command;
}

} // namespace

bool command_text_from_arguments(const std::vector<std::string>& arguments, std::string& text) {
    std::string joined;
    for (const std::string& argument : arguments) {
        joined += joined.empty() ? argument : " " + argument;
    }
    std::size_t start = 0;
    while (start < joined.size() && is_blank(joined[start])) {
        ++start;
    }
    if (joined.size() - start < 2 || !same_dos_name(joined.substr(start, 2), "/c")) {
        return false;
    }
    text = joined.substr(start + 2);
    return true;
}

InterpreterCommand parse_command(std::string_view text) {
    const std::vector<std::string> words = split_words(text);
    InterpreterCommand command;
    if (words.empty()) {
        command.problem = "no command given";
        return command;
    }
    const std::string& verb = words.front();
    if (same_dos_name(verb, "echo")) {
        if (words.size() == 2 && same_dos_name(words[1], "off")) {
            command.kind = CommandKind::echo_off;
        } else {
            command.problem = "only \"echo off\" is understood";
        }
        return command;
    }
    if (same_dos_name(verb, "md")) {
        return with_paths(CommandKind::make_directory, words, 1, 1, "md PATH");
    }
    if (same_dos_name(verb, "cd")) {
        return with_paths(CommandKind::change_directory, words, 1, 1, "cd PATH");
    }
    if (same_dos_name(verb, "pkunzip")) {
        return with_paths(CommandKind::unpack, words, 1, 2, "pkunzip ARCHIVE [DEST]");
    }
    if (is_drive(verb)) {
        if (words.size() == 1) {
            command.kind = CommandKind::change_drive;
            command.arguments = words;
        } else {
            command.problem = "usage: c:";
        }
        return command;
    }
    command.kind = CommandKind::start_program;
    command.arguments = words;
    return command;
}

} // namespace installer
