/*
 * Reads a configuration text in avrdude's format into descriptions of AVR parts, and builds and
 * takes apart the 32-bit serial programming instructions it spells out. Text passes from Lexer to
 * Parser, which gathers each part block as raw settings; PartDescriptions::parse then applies them
 * to a copy of the parent part or to a blank one. A parent must therefore be described before its
 * children. Finished parts are kept in parts_ under their id, where find looks them up. An
 * instruction is a string of one letter per bit, and an empty one means that the part has no such
 * instruction.
 */
#include "part_descriptions.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

// ------------------------------------------------------------ instructions

std::optional<SpiInstruction> SpiInstruction::parse(const std::string& text)
{
    SpiInstruction out;
    for (const char c : text) {
        // Digits are fixed bits, a, i and o are address, data in and data out, and x may be
        // either. Dots, dashes and blanks only group the letters.
        switch (c) {
        case '0': case '1': case 'x': case 'a': case 'i': case 'o':
            out.bits_ += c;
            break;
        case '.': case '-': case ' ':
            break;
        default:
            return std::nullopt;
        }
    }
    // Four bytes of eight bits. At() indexes without a check, so a pattern of another length must
    // not get out of here.
    if (out.bits_.size() != 32)
        return std::nullopt;
    return out;
}

namespace {

// The letter of bit `place` (7 = most significant) of byte `byte`.
char At(const std::string& bits, int byte, int place)
{
    // The letters run from the top bit of byte 0 downwards: byte 1, place 7 is letter 8, and byte
    // 3, place 0 is letter 31.
    return bits[std::size_t(byte * 8 + (7 - place))];
}

} // namespace

// Compares only the 0 and 1 letters; every other letter accepts either bit value.
bool SpiInstruction::matches(const std::uint8_t bytes[4]) const
{
    // An absent instruction matches nothing. Going on would also index into an empty string.
    if (bits_.empty())
        return false;
    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 8; ++p) {
            const char c = At(bits_, b, p);
            const bool set = (bytes[b] >> p) & 1;
            if ((c == '0' && set) || (c == '1' && !set))
                return false;
        }
    return true;
}

// Tells how specific a pattern is: 16 for one with two fixed bytes followed by 16 x letters.
int SpiInstruction::fixedBits() const
{
    int n = 0;
    for (const char c : bits_)
        n += c == '0' || c == '1';
    return n;
}

// Gathers the address from the a letters of bytes 1 to 3. Byte 1 gives bits 8 to 15, bytes 2 and 3
// give bits 0 to 7 at their own places: with a letters throughout bytes 1 and 2, 0x01 and 0x23
// make 0x0123.
unsigned SpiInstruction::address(const std::uint8_t bytes[4]) const
{
    unsigned a = 0;
    for (int b = 1; b < 4; ++b)
        for (int p = 0; p < 8; ++p)
            if (!bits_.empty() && At(bits_, b, p) == 'a' && ((bytes[b] >> p) & 1))
                a |= 1u << (b == 1 ? 8 + p : p);
    return a;
}

// Each data bit keeps its place within its byte, whichever byte it is in. For a last byte of 11ii
// iiii sent as 0xFF the value is 0x3F and so is the mask, which tells the caller that the two
// upper bits were not data. The mask may be null.
std::uint8_t SpiInstruction::input(const std::uint8_t bytes[4], std::uint8_t* mask) const
{
    std::uint8_t value = 0, places = 0;
    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 8; ++p)
            if (!bits_.empty() && At(bits_, b, p) == 'i') {
                places |= std::uint8_t(1u << p);
                if ((bytes[b] >> p) & 1)
                    value |= std::uint8_t(1u << p);
            }
    if (mask)
        *mask = places;
    return value;
}

// Only the fourth byte is looked at, the one during which the chip answers. An absent instruction
// gives 0.
std::uint8_t SpiInstruction::outputMask() const
{
    std::uint8_t m = 0;
    for (int p = 0; p < 8 && !bits_.empty(); ++p)
        if (At(bits_, 3, p) == 'o')
            m |= std::uint8_t(1u << p);
    return m;
}

// The reverse of address() and input(), with the same places for the bits. Letters x and o are
// sent as 0, and an absent instruction gives four zero bytes.
void SpiInstruction::encode(unsigned address, std::uint8_t data, std::uint8_t out[4]) const
{
    for (int b = 0; b < 4; ++b) {
        out[b] = 0;
        for (int p = 0; p < 8 && !bits_.empty(); ++p) {
            const char c = At(bits_, b, p);
            bool set = false;
            if (c == '1')
                set = true;
            else if (c == 'a')
                set = (address >> (b == 1 ? 8 + p : p)) & 1;
            else if (c == 'i')
                set = (data >> p) & 1;
            if (set)
                out[b] |= std::uint8_t(1u << p);
        }
    }
}

// ------------------------------------------------------------ descriptions

const SpiInstruction* MemoryDescription::instruction(const std::string& which) const
{
    // A name that is not there and one with an empty pattern both give null, so a caller has one
    // case to test.
    const auto it = instructions.find(which);
    return it == instructions.end() || it->second.empty() ? nullptr : &it->second;
}

const MemoryDescription* PartDescription::memory(const std::string& name) const
{
    const auto it = memories.find(name);
    return it == memories.end() ? nullptr : &it->second;
}

bool PartDescription::hasIsp() const
{
    // progModes holds the mode names joined by blanks, so a search within the text finds the one
    // wanted.
    return serial && progModes.find("PM_ISP") != std::string::npos && !pgmEnable.empty();
}

bool PartDescription::answersReadyBusy() const
{
    if (pollMethod == 1)
        return true;
    for (const auto& [name, m] : memories)
        if (m.readyBusyPolling())
            return true;
    return false;
}

// ------------------------------------------------------------ the file

namespace {

struct Token {
    enum Kind { Word, String, Punct, End } kind;
    std::string text;
};

class Lexer {
public:
    explicit Lexer(const std::string& text) : text_(text) {}

    Token next()
    {
        // Blanks and comments may follow each other in any number, so after a comment the blanks
        // are skipped again.
        for (;;) {
            while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
                ++at_;
            if (at_ < text_.size() && text_[at_] == '#') {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
                continue;
            }
            break;
        }
        if (at_ >= text_.size())
            return {Token::End, {}};
        const char c = text_[at_];
        if (c == '"') {
            std::string s;
            ++at_;
            while (at_ < text_.size() && text_[at_] != '"') {
                // The backslash is dropped and the character after it taken as it stands, so an
                // escaped quote does not end the string.
                if (text_[at_] == '\\' && at_ + 1 < text_.size())
                    ++at_;
                s += text_[at_++];
            }
            // Steps over the closing quote. In a string that never closes this leaves at_ one past
            // the end, which the >= test above still takes as the end.
            ++at_;
            return {Token::String, s};
        }
        if (c == '=' || c == ';' || c == ',' || c == '|' || c == '~' || c == '(' || c == ')') {
            ++at_;
            return {Token::Punct, std::string(1, c)};
        }
        std::string w;
        // The first character is none of those that stop a word, so at least one is taken and the
        // lexer always moves on.
        while (at_ < text_.size()) {
            const char d = text_[at_];
            if (std::isspace(static_cast<unsigned char>(d)) || d == '=' || d == ';' || d == ',' || d == '|'
                || d == '~' || d == '(' || d == ')' || d == '"' || d == '#')
                break;
            w += d;
            ++at_;
        }
        return {Token::Word, w};
    }

private:
    // A reference, not a copy: the text must outlive the lexer.
    const std::string& text_;
    std::size_t at_ = 0;
};

// A settings block: key = values; ... with memories inside.
struct RawBlock {
    std::string parent;
    // Kept in the order of the file, so when a key is repeated the later one is applied last and
    // wins.
    std::vector<std::pair<std::string, std::vector<Token>>> settings;
    std::vector<std::pair<std::string, RawBlock>> memories;  // name, its settings
    std::vector<std::string> deletedMemories;
};

// Base 0 lets the prefix decide: 0x1E is 30, 010 is 8, 12 is 12. Text left over after the digits,
// as in 12ms, makes ok false.
long Number(const std::string& text, bool& ok)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    ok = end && *end == '\0' && !text.empty();
    return v;
}

// Only the first value counts. The callers here leave the fallback at 0, so a value that is no
// number sets 0 instead of keeping what the parent had.
int IntOf(const std::vector<Token>& v, int fallback = 0)
{
    if (v.empty())
        return fallback;
    bool ok = false;
    const long n = Number(v.front().text, ok);
    return ok ? int(n) : fallback;
}

// The parser has already dropped the punctuation, so A | B comes out as "A B".
std::string TextOf(const std::vector<Token>& v)
{
    std::string s;
    for (const Token& t : v)
        s += (s.empty() ? "" : " ") + t.text;
    return s;
}

void ApplyMemory(MemoryDescription& m, const std::string& key, const std::vector<Token>& v)
{
    if (key == "size")
        m.size = IntOf(v);
    else if (key == "page_size")
        m.pageSize = IntOf(v);
    else if (key == "paged")
        m.paged = TextOf(v) == "yes";
    else if (key == "min_write_delay")
        m.minWriteDelayUs = IntOf(v);
    else if (key == "max_write_delay")
        m.maxWriteDelayUs = IntOf(v);
    else if (key == "mode")
        m.mode = IntOf(v);
    else if (key == "readback" && v.size() >= 2) {
        // Both bytes must be numbers, otherwise the pair stays as it was.
        bool ok1 = false, ok2 = false;
        const long a = Number(v[0].text, ok1), b = Number(v[1].text, ok2);
        if (ok1 && ok2)
            m.readback = std::make_pair(std::uint8_t(a), std::uint8_t(b));
    } else if (!v.empty() && v.front().kind == Token::String) {
        // Any other key with a string value is tried as an instruction and stored under that key.
        // A string that is no pattern changes nothing.
        if (const auto instruction = SpiInstruction::parse(v.front().text))
            m.instructions[key] = *instruction;
    } else if (!v.empty() && v.front().text == "NULL") {
        // NULL takes away an instruction inherited from the parent part.
        m.instructions.erase(key);
    }
}

void ApplyPart(PartDescription& p, const std::string& key, const std::vector<Token>& v)
{
    if (key == "id")
        p.id = TextOf(v);
    else if (key == "desc")
        p.desc = TextOf(v);
    else if (key == "signature") {
        // The bytes are appended below, so those copied from the parent have to go first.
        p.signature.clear();
        for (const Token& t : v) {
            bool ok = false;
            const long n = Number(t.text, ok);
            if (ok)
                p.signature.push_back(std::uint8_t(n));
        }
    } else if (key == "prog_modes")
        p.progModes = TextOf(v);
    else if (key == "serial")
        p.serial = TextOf(v) != "no";
    else if (key == "is_at90s1200")
        p.at90s1200 = TextOf(v) == "yes";
    else if (key == "chip_erase_delay")
        p.chipEraseDelayUs = IntOf(v);
    else if (key == "synchloops")
        p.synchLoops = IntOf(v);
    else if (key == "pollindex")
        p.pollIndex = IntOf(v);
    else if (key == "pollvalue")
        p.pollValue = IntOf(v);
    else if (key == "pollmethod")
        p.pollMethod = IntOf(v);
    else if ((key == "pgm_enable" || key == "chip_erase") && !v.empty() && v.front().kind == Token::String) {
        // A string that does not parse leaves the inherited instruction in place.
        if (const auto instruction = SpiInstruction::parse(v.front().text))
            (key == "pgm_enable" ? p.pgmEnable : p.chipErase) = *instruction;
    }
}

class Parser {
public:
    // token_ is always the next token not yet used, so the first one is fetched before run() looks
    // at it.
    explicit Parser(const std::string& text) : lexer_(text) { advance(); }

    bool run(std::vector<std::pair<std::string, RawBlock>>& parts, std::string& error)
    {
        while (token_.kind != Token::End) {
            if (token_.kind == Token::Word && (token_.text == "part" || token_.text == "programmer"
                                               || token_.text == "serialadapter")) {
                // Noted before advance() overwrites the token. The other two kinds of block are
                // read in full as well and then dropped, so that the semicolons inside them are
                // not taken for the end of a setting.
                const bool part = token_.text == "part";
                advance();
                RawBlock block;
                if (!readBlock(block, error))
                    return false;
                if (part)
                    parts.emplace_back("", std::move(block));
            } else {
                // A setting outside any block.
                while (token_.kind != Token::End && !(token_.kind == Token::Punct && token_.text == ";"))
                    advance();
                advance();
            }
        }
        return true;
    }

private:
    void advance() { token_ = lexer_.next(); }
    bool isPunct(const char* p) const { return token_.kind == Token::Punct && token_.text == p; }

    // Settings up to the lone ";" that ends the block.
    bool readBlock(RawBlock& block, std::string& error, bool memory = false)
    {
        // The parent's name follows the word directly, without an equals sign or a semicolon, so
        // it cannot go through the loop for settings.
        if (!memory && token_.kind == Token::Word && token_.text == "parent") {
            advance();
            block.parent = token_.text;
            advance();
        }
        for (;;) {
            if (token_.kind == Token::End) {
                error = "the file ends inside a block";
                return false;
            }
            // Each setting uses up its own semicolon further down, so one met here stands alone:
            // in "size = 512; ;" the second ends the block.
            if (isPunct(";")) {
                advance();
                return true;
            }
            if (token_.kind != Token::Word) {
                error = "unexpected \"" + token_.text + "\"";
                return false;
            }
            const std::string key = token_.text;
            advance();
            // Memories nest one level deep: inside a memory the flag makes this word an ordinary
            // key.
            if (!memory && key == "memory") {
                const std::string name = token_.text;
                advance();
                if (isPunct("=")) {
                    // memory "name" = NULL;
                    while (token_.kind != Token::End && !isPunct(";"))
                        advance();
                    advance();
                    block.deletedMemories.push_back(name);
                    continue;
                }
                RawBlock m;
                // Uses up the semicolon that ends the memory, so the part's own settings go on
                // right after it.
                if (!readBlock(m, error, true))
                    return false;
                block.memories.emplace_back(name, std::move(m));
                continue;
            }
            // key = values; (or key values; as in alias "fuse0";)
            if (isPunct("="))
                advance();
            // Commas and other punctuation are left out: 0x1E, 0x93 gives two values. If the text
            // ends here, the setting is still stored, and the next round reports the error.
            std::vector<Token> values;
            while (token_.kind != Token::End && !isPunct(";")) {
                if (token_.kind != Token::Punct)
                    values.push_back(token_);
                advance();
            }
            advance();
            block.settings.emplace_back(key, std::move(values));
        }
    }

    Lexer lexer_;
    Token token_{Token::End, {}};
};

} // namespace

bool PartDescriptions::parse(const std::string& text, std::string& error)
{
    std::vector<std::pair<std::string, RawBlock>> raw;
    Parser parser(text);
    // parts_ is not touched until the whole text has been read, so a syntax error adds nothing.
    // Parts from an earlier call stay and can serve as parents.
    if (!parser.run(raw, error))
        return false;
    for (auto& [unused, block] : raw) {
        PartDescription part;
        if (!block.parent.empty()) {
            const auto parent = parts_.find(block.parent);
            if (parent == parts_.end())
                continue;  // a parent the file has not described (yet): left out
            part = parent->second;
            // Without this a child that gives no id of its own would replace its parent's entry.
            part.id.clear();
        }
        for (const auto& [key, values] : block.settings)
            ApplyPart(part, key, values);
        // Before the memories below, so that one both deleted and described in the same block
        // starts afresh instead of from the parent's values.
        for (const std::string& gone : block.deletedMemories)
            part.memories.erase(gone);
        for (const auto& [name, settings] : block.memories) {
            // Finds the inherited memory or makes a new one, so a child needs to list only what
            // differs.
            MemoryDescription& m = part.memories[name];
            m.name = name;
            for (const auto& [key, values] : settings.settings)
                ApplyMemory(m, key, values);
        }
        // A part without an id is dropped, and a repeated id replaces the earlier part. std::move
        // is only a cast, so part.id is still whole when it is used as the key.
        if (!part.id.empty())
            parts_[part.id] = std::move(part);
    }
    return true;
}

bool PartDescriptions::load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    // An empty file gives an empty text, which parses without error into no parts.
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const PartDescription* PartDescriptions::find(const std::string& id) const
{
    const auto it = parts_.find(id);
    return it == parts_.end() ? nullptr : &it->second;
}

std::string PartDescriptions::defaultPath()
{
    // A variable that is set but empty counts as not set. Whether the file exists shows only in
    // load().
    if (const char* path = std::getenv("CORVENA_AVRDUDE_CONF"); path && *path)
        return path;
    return "/etc/avrdude.conf";
}
