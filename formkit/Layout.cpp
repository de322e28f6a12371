#include "formkit/Layout.h"

#include <cstdlib>
#include <initializer_list>

namespace formkit {

namespace {

// Places beyond this are no layout of ours; the bound also keeps sums of
// nested places far from overflow.
constexpr long kMaxCoordinate = 10000;
// Kind, name, parent, four numbers, the text and the options of the form,
// the line with the most.
constexpr size_t kMaxTokens = 16;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Tokens point into the layout text, which outlives the parse.
struct Token {
    std::string_view key;  // empty for a plain word or a quoted text
    std::string_view value;
    bool quoted = false;
};
using Tokens = common::FixedList<Token, kMaxTokens>;

// The parse stops at its first fault: each step answers false once the
// reason is noted, and its caller passes the false on.
class Parser {
public:
    bool parse(std::string_view text, Layout& layout);
    const ErrorText& why() const { return why_; }
    size_t lineNumber() const { return lineNumber_; }

private:
    bool fail(std::initializer_list<std::string_view> parts) {
        for (const std::string_view part : parts) why_.append(part);
        return false;
    }
    bool readQuoted(std::string_view line, size_t& at, std::string_view& text);
    bool tokenize(std::string_view line, Tokens& tokens);
    bool kindFromWord(std::string_view word, ControlKind& kind);
    bool readNumber(std::string_view word, const char* what, long lowest, int& out);
    bool readName(std::string_view word, Name& name);
    bool readOption(ControlPlan& plan, const Token& token);
    bool readControl(const Tokens& tokens, const Layout& sofar, ControlPlan& plan);

    // The form and the groups read so far: a handful, searched in order.
    common::FixedList<Name, kMaxControls> containers_;
    ErrorText why_;
    size_t lineNumber_ = 0;
};

bool Parser::readQuoted(std::string_view line, size_t& at, std::string_view& text) {
    const size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) return fail({"text without its closing quote"});
    text = common::Part(line, at + 1, close - at - 1);
    at = close + 1;
    if (at < line.size() && !IsSpace(line[at])) return fail({"no blank after a quoted text"});
    return true;
}

bool Parser::tokenize(std::string_view line, Tokens& tokens) {
    size_t at = 0;
    for (;;) {
        while (at < line.size() && IsSpace(line[at])) ++at;
        if (at == line.size()) return true;
        Token token;
        if (line[at] == '"') {
            if (!readQuoted(line, at, token.value)) return false;
            token.quoted = true;
        } else {
            size_t end = at;
            while (end < line.size() && !IsSpace(line[end]) && line[end] != '=' && line[end] != '"')
                ++end;
            const std::string_view word = common::Part(line, at, end - at);
            at = end;
            if (at < line.size() && line[at] == '=') {
                token.key = word;
                ++at;
                if (token.key.empty()) return fail({"'=' without a key"});
                if (at < line.size() && line[at] == '"') {
                    if (!readQuoted(line, at, token.value)) return false;
                    token.quoted = true;
                } else {
                    end = at;
                    while (end < line.size() && !IsSpace(line[end])) ++end;
                    token.value = common::Part(line, at, end - at);
                    at = end;
                    if (token.value.find_first_of("=\"") != std::string_view::npos)
                        return fail({"stray '=' or quote in the value of ", token.key});
                }
            } else if (at < line.size() && line[at] == '"') {
                return fail({"quote inside a word"});
            } else {
                token.value = word;
            }
        }
        if (!tokens.push_back(token)) return fail({"too many words on one line"});
    }
}

bool Parser::kindFromWord(std::string_view word, ControlKind& kind) {
    static const struct {
        const char* word;
        ControlKind kind;
    } kinds[] = {{"form", ControlKind::Form},        {"label", ControlKind::Label},
                 {"edit", ControlKind::Edit},        {"combo", ControlKind::Combo},
                 {"button", ControlKind::Button},    {"group", ControlKind::Group},
                 {"paintbox", ControlKind::PaintBox}};
    for (const auto& known : kinds) {
        if (word == known.word) {
            kind = known.kind;
            return true;
        }
    }
    return fail({"unknown kind '", word, "'"});
}

bool IsName(std::string_view word) {
    if (word.empty() || IsDigit(word[0])) return false;
    for (char c : word)
        if (!IsNameChar(c)) return false;
    return true;
}

bool Parser::readNumber(std::string_view word, const char* what, long lowest, int& out) {
    if (word.empty()) return fail({"no ", what});
    size_t at = word[0] == '-' ? 1 : 0;
    if (at == word.size() || word.size() - at > 6) return fail({"bad ", what});
    long value = 0;
    for (size_t i = at; i < word.size(); ++i) {
        if (!IsDigit(word[i])) return fail({"bad ", what, " '", word, "'"});
        value = value * 10 + (word[i] - '0');
    }
    if (at == 1) value = -value;
    if (value < lowest || value > kMaxCoordinate) return fail({what, " out of range"});
    out = static_cast<int>(value);
    return true;
}

bool Parser::readName(std::string_view word, Name& name) {
    if (!IsName(word)) return fail({"bad name '", word, "'"});
    if (word.size() > Name::capacity())
        return fail({"name '", common::Part(word, 0, 8), "...' too long"});
    name = word;
    return true;
}

bool EventFits(ControlKind kind, std::string_view event) {
    switch (kind) {
    case ControlKind::Form: return event == "create" || event == "close";
    case ControlKind::Button: return event == "click";
    case ControlKind::Combo: return event == "change";
    case ControlKind::Edit: return event == "keypress";
    case ControlKind::PaintBox: return event == "paint";
    default: return false;
    }
}

bool Parser::readOption(ControlPlan& plan, const Token& token) {
    if (token.key.empty()) return fail({"unexpected '", token.value, "'"});
    if (token.key == "font" && plan.kind == ControlKind::Form) {
        if (token.value.empty()) return fail({"empty font"});
        if (token.value.size() > plan.fontFace.capacity()) return fail({"font name too long"});
        plan.fontFace = token.value;
    } else if (token.key == "fontheight" && plan.kind == ControlKind::Form) {
        return readNumber(token.value, "font height", 1, plan.fontHeight);
    } else if (token.key == "itemheight" && plan.kind == ControlKind::Combo) {
        return readNumber(token.value, "item height", 1, plan.itemHeight);
    } else if (EventFits(plan.kind, token.key)) {
        if (!IsName(token.value)) return fail({"bad handler name for ", token.key});
        if (token.value.size() > Name::capacity())
            return fail({"handler name for ", token.key, " too long"});
        for (const auto& bound : plan.events)
            if (bound.event == token.key) return fail({token.key, " bound twice"});
        // Every kind has fewer events than the list holds, and each is bound once.
        plan.events.push_back({Name(token.key), Name(token.value)});
    } else {
        return fail({"'", token.key, "' does not apply to ", plan.name});
    }
    return true;
}

bool Parser::readControl(const Tokens& tokens, const Layout& sofar, ControlPlan& plan) {
    if (tokens.size() < 8) return fail({"a control needs kind, name, parent, place and text"});
    for (size_t i = 0; i < 7; ++i)
        if (!tokens[i].key.empty() || tokens[i].quoted)
            return fail({"kind, name, parent and place must be plain words"});
    if (!tokens[7].quoted || !tokens[7].key.empty()) return fail({"the text must be quoted"});

    if (!kindFromWord(tokens[0].value, plan.kind) || !readName(tokens[1].value, plan.name)) return false;
    for (const auto& other : sofar.controls)
        if (other.name == plan.name) return fail({"name '", plan.name, "' used twice"});

    const bool first = sofar.controls.empty();
    if (first != (plan.kind == ControlKind::Form))
        return fail({first ? "the first line must be the form" : "only one form"});
    if (first) {
        if (tokens[2].value != "-") return fail({"the form has no parent ('-')"});
    } else {
        bool known = false;
        for (const auto& container : containers_) known = known || container == tokens[2].value;
        if (!known) return fail({"parent '", tokens[2].value, "' is not the form or an earlier group"});
        plan.parent = tokens[2].value;
    }
    if (!readNumber(tokens[3].value, "left", -kMaxCoordinate, plan.left) ||
        !readNumber(tokens[4].value, "top", -kMaxCoordinate, plan.top) ||
        !readNumber(tokens[5].value, "width", 0, plan.width) ||
        !readNumber(tokens[6].value, "height", 0, plan.height))
        return false;
    if (tokens[7].value.size() > ControlText::capacity()) return fail({"text too long"});
    plan.text = tokens[7].value;
    for (size_t i = 8; i < tokens.size(); ++i)
        if (!readOption(plan, tokens[i])) return false;
    return true;
}

bool Parser::parse(std::string_view text, Layout& layout) {
    for (size_t next = 0; next < text.size();) {
        size_t end = text.find('\n', next);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = common::Part(text, next, end - next);
        next = end + 1;
        ++lineNumber_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) return fail({"NUL byte"});
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        Tokens tokens;
        ControlPlan plan;
        if (!tokenize(line, tokens) || !readControl(tokens, layout, plan)) return false;
        if ((plan.kind == ControlKind::Form || plan.kind == ControlKind::Group) &&
            !containers_.push_back(plan.name))
            return fail({"too many groups"});
        if (!layout.controls.push_back(plan)) return fail({"too many controls"});
    }
    return true;
}

// Line numbers of a layout that fits in memory; a small number needs no library.
void AppendNumber(ErrorText& text, size_t number) {
    char digits[24];
    size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0 && at > 0);
    text.append(std::string_view(digits + at, sizeof digits - at));
}

}  // namespace

std::optional<int> Layout::controlId(std::string_view name) const {
    for (size_t i = 1; i < controls.size(); ++i)
        if (controls[i].name == name) return kFirstControlId + static_cast<int>(i) - 1;
    return std::nullopt;
}

LayoutResult ParseLayout(std::string_view text) {
    LayoutResult result;
    result.layout.emplace();
    Parser parser;
    if (!parser.parse(text, *result.layout)) {
        result.layout.reset();
        result.error = "line ";
        AppendNumber(result.error, parser.lineNumber());
        result.error.append(": ");
        result.error.append(parser.why());
        return result;
    }
    if (result.layout->controls.empty()) {
        result.layout.reset();
        result.error = "no form in the layout";
    }
    return result;
}

std::optional<std::string_view> LoadLayoutResource(HMODULE module, const char* name) {
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (found == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return std::string_view(static_cast<const char*>(bytes), size);
}

}  // namespace formkit
