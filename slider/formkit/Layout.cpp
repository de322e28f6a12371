#include "slider/formkit/Layout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace formkit {

namespace {

// Places beyond this are no layout of ours; the bound also keeps sums of
// nested places far from overflow.
constexpr long kMaxCoordinate = 10000;

struct Token {
    std::string key;  // empty for a plain word or a quoted text
    std::string value;
    bool quoted = false;
};

class ParseError {
public:
    explicit ParseError(std::string why) : why_(std::move(why)) {}
    const std::string& why() const { return why_; }

private:
    std::string why_;
};

// The parse stops at its first fault. The message is put together here, out
// of line, so that the many places that raise one stay small.
[[noreturn]] void Fail(std::initializer_list<std::string_view> parts) {
    std::string why;
    for (const std::string_view part : parts) why.append(part.data(), part.size());
    throw ParseError(std::move(why));
}

std::string ReadQuoted(const std::string& line, size_t& at) {
    const size_t close = line.find('"', at + 1);
    if (close == std::string::npos) Fail({"text without its closing quote"});
    std::string text = line.substr(at + 1, close - at - 1);
    at = close + 1;
    if (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
        Fail({"no blank after a quoted text"});
    return text;
}

std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    size_t at = 0;
    for (;;) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
        if (at == line.size()) return tokens;
        Token token;
        if (line[at] == '"') {
            token.value = ReadQuoted(line, at);
            token.quoted = true;
        } else {
            size_t end = at;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) &&
                   line[end] != '=' && line[end] != '"')
                ++end;
            std::string word = line.substr(at, end - at);
            at = end;
            if (at < line.size() && line[at] == '=') {
                token.key = word;
                ++at;
                if (token.key.empty()) Fail({"'=' without a key"});
                if (at < line.size() && line[at] == '"') {
                    token.value = ReadQuoted(line, at);
                    token.quoted = true;
                } else {
                    end = at;
                    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
                        ++end;
                    token.value = line.substr(at, end - at);
                    at = end;
                    if (token.value.find_first_of("=\"") != std::string::npos)
                        Fail({"stray '=' or quote in the value of ", token.key});
                }
            } else if (at < line.size() && line[at] == '"') {
                Fail({"quote inside a word"});
            } else {
                token.value = word;
            }
        }
        tokens.push_back(std::move(token));
    }
}

ControlKind KindFromWord(const std::string& word) {
    static const struct {
        const char* word;
        ControlKind kind;
    } kinds[] = {{"form", ControlKind::Form},        {"label", ControlKind::Label},
                 {"edit", ControlKind::Edit},        {"combo", ControlKind::Combo},
                 {"button", ControlKind::Button},    {"group", ControlKind::Group},
                 {"paintbox", ControlKind::PaintBox}};
    for (const auto& known : kinds)
        if (word == known.word) return known.kind;
    Fail({"unknown kind '", word, "'"});
}

bool IsName(const std::string& word) {
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

int ReadNumber(const std::string& word, const char* what, long lowest) {
    if (word.empty()) Fail({"no ", what});
    size_t at = word[0] == '-' ? 1 : 0;
    if (at == word.size() || word.size() - at > 6) Fail({"bad ", what});
    for (size_t i = at; i < word.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) Fail({"bad ", what, " '", word, "'"});
    const long value = std::strtol(word.c_str(), nullptr, 10);
    if (value < lowest || value > kMaxCoordinate) Fail({what, " out of range"});
    return static_cast<int>(value);
}

bool EventFits(ControlKind kind, const std::string& event) {
    switch (kind) {
    case ControlKind::Form: return event == "create" || event == "close";
    case ControlKind::Button: return event == "click";
    case ControlKind::Combo: return event == "change";
    case ControlKind::Edit: return event == "keypress";
    case ControlKind::PaintBox: return event == "paint";
    default: return false;
    }
}

void ReadOption(ControlPlan& plan, const Token& token) {
    if (token.key.empty()) Fail({"unexpected '", token.value, "'"});
    if (token.key == "font" && plan.kind == ControlKind::Form) {
        if (token.value.empty()) Fail({"empty font"});
        plan.fontFace = token.value;
    } else if (token.key == "fontheight" && plan.kind == ControlKind::Form) {
        plan.fontHeight = ReadNumber(token.value, "font height", 1);
    } else if (token.key == "itemheight" && plan.kind == ControlKind::Combo) {
        plan.itemHeight = ReadNumber(token.value, "item height", 1);
    } else if (EventFits(plan.kind, token.key)) {
        if (!IsName(token.value)) Fail({"bad handler name for ", token.key});
        for (const auto& bound : plan.events)
            if (bound.event == token.key) Fail({token.key, " bound twice"});
        plan.events.push_back({token.key, token.value});
    } else {
        Fail({"'", token.key, "' does not apply to ", plan.name});
    }
}

ControlPlan ReadControl(const std::vector<Token>& tokens, const Layout& sofar,
                        const std::vector<std::string>& containers) {
    if (tokens.size() < 8) Fail({"a control needs kind, name, parent, place and text"});
    for (size_t i = 0; i < 7; ++i)
        if (!tokens[i].key.empty() || tokens[i].quoted)
            Fail({"kind, name, parent and place must be plain words"});
    if (!tokens[7].quoted || !tokens[7].key.empty()) Fail({"the text must be quoted"});

    ControlPlan plan;
    plan.kind = KindFromWord(tokens[0].value);
    plan.name = tokens[1].value;
    if (!IsName(plan.name)) Fail({"bad name '", plan.name, "'"});
    for (const auto& other : sofar.controls)
        if (other.name == plan.name) Fail({"name '", plan.name, "' used twice"});

    const bool first = sofar.controls.empty();
    if (first != (plan.kind == ControlKind::Form))
        Fail({first ? "the first line must be the form" : "only one form"});
    if (first) {
        if (tokens[2].value != "-") Fail({"the form has no parent ('-')"});
    } else {
        plan.parent = tokens[2].value;
        if (std::find(containers.begin(), containers.end(), plan.parent) == containers.end())
            Fail({"parent '", plan.parent, "' is not the form or an earlier group"});
    }
    plan.left = ReadNumber(tokens[3].value, "left", -kMaxCoordinate);
    plan.top = ReadNumber(tokens[4].value, "top", -kMaxCoordinate);
    plan.width = ReadNumber(tokens[5].value, "width", 0);
    plan.height = ReadNumber(tokens[6].value, "height", 0);
    plan.text = tokens[7].value;
    for (size_t i = 8; i < tokens.size(); ++i) ReadOption(plan, tokens[i]);
    return plan;
}

}  // namespace

std::optional<int> Layout::controlId(const std::string& name) const {
    for (size_t i = 1; i < controls.size(); ++i)
        if (controls[i].name == name) return kFirstControlId + static_cast<int>(i) - 1;
    return std::nullopt;
}

LayoutResult ParseLayout(const std::string& text) {
    Layout layout;
    // The form and the groups read so far: a handful, searched in order.
    std::vector<std::string> containers;
    int number = 0;
    try {
        for (size_t next = 0; next < text.size();) {
            size_t end = text.find('\n', next);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(next, end - next);
            next = end + 1;
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find('\0') != std::string::npos) Fail({"NUL byte"});
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            ControlPlan plan = ReadControl(Tokenize(line), layout, containers);
            if (plan.kind == ControlKind::Form || plan.kind == ControlKind::Group)
                containers.push_back(plan.name);
            layout.controls.push_back(std::move(plan));
        }
    } catch (const ParseError& error) {
        return {std::nullopt, "line " + std::to_string(number) + ": " + error.why()};
    }
    if (layout.controls.empty()) return {std::nullopt, "no form in the layout"};
    return {std::move(layout), {}};
}

std::optional<std::string> LoadLayoutResource(HMODULE module, const char* name) {
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (found == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return std::string(static_cast<const char*>(bytes), size);
}

}  // namespace formkit
