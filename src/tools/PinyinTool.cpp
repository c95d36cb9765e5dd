// Build tool: writes the pinyin of every name of the reference tables
// (generals, cities, items, tactics) as the C++ source src/data/PinyinTable.cpp,
// so that every build, the Windows one and those without ICU among them,
// finds names by their pinyin from the same committed table.
//
//   velmar_pinyin OUTPUT.cpp
//
// Each character is read on its own by ICU's Han-Latin transliteration (a
// whole name loses its syllable breaks), unless the readings below say how
// the names read it. The file is committed; a test regenerates it and
// compares.

#include "data/NameMatch.h"
#include "data/ReferenceTables.h"
#include "text/GbkText.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How a character reads in the names, where Han-Latin's one reading is not
// that or where the character has readings of other letters: one decision a
// line. name is empty for the character in every name that holds it, or the
// one name (UTF-8, without its trailing blanks) the reading is for, which
// comes before the character's own line.
struct Reading {
    const char* name;
    const char* character;
    const char* pinyin;
    const char* why;
};

const Reading readings[] = {
    {"", "乐", "yue", "乐进: the surname is read yuè; Han-Latin gives lè"},
    {"", "长", "chang", "长安, 长沙, 忙牙长: cháng; Han-Latin gives zhǎng"},
    {"", "阚", "kan", "阚泽: the surname is read kàn; Han-Latin gives hǎn"},
    {"", "都", "du", "成都, 龚都: dū; Han-Latin gives dōu"},
    {"", "的", "di", "的卢马: dílú; Han-Latin gives de"},
    {"", "地", "di", "地雷, 天地无用: dì; Han-Latin gives de"},
    {"", "传", "zhuan", "春秋左传: Zuǒzhuàn, the book; Han-Latin gives chuán"},
    {"", "剻", "kuai", "剻良, 剻越: the game's stand-in for 蒯, whose Kuǎi players know them by, not its own pěng"},
    {"会稽", "会", "kuai", "会稽: Kuàijī; 钟会 and 阿会喃 keep huì"},
    {"", "会", "hui", "钟会, 阿会喃: huì, as Han-Latin gives"},
    {"大宛马", "宛", "yuan", "大宛马: the horse of Dàyuān; the city 宛 keeps wǎn"},
    {"", "宛", "wan", "宛: the city Wǎn, as Han-Latin gives"},
    {"刘禅", "禅", "shan", "刘禅: Liú Shàn; 貂禅 keeps chán"},
    {"", "禅", "chan", "貂禅: chán, as Han-Latin gives"},
    {"", "任", "ren", "张任: the given name is read rèn, as Han-Latin gives (the surname would be rén)"},
    {"", "盖", "gai", "黄盖: gài, as Han-Latin gives, not the surname gě"},
    {"", "干", "gan", "孙干: read as the game writes it, as Han-Latin gives (the history's 孙乾 is qián)"},
    {"", "逢", "feng", "逢纪: féng, as Han-Latin gives and as most players read him (the old surname reading is páng)"},
    {"", "角", "jiao", "张角: jiǎo, as Han-Latin gives and as most players read him (the old reading is jué)"},
    {"", "嶷", "yi", "张嶷: yí, as Han-Latin gives, not nì"},
    {"", "沮", "ju", "沮授: the surname jǔ, as Han-Latin gives"},
    {"", "车", "che", "车胄, 胡车儿, 冲车: chē, as Han-Latin gives, not jū"},
    {"", "贾", "jia", "贾诩, 贾充: the surname jiǎ, as Han-Latin gives, not gǔ"},
    {"", "褚", "chu", "许褚: chǔ, as Han-Latin gives, not zhǔ"},
    {"", "繇", "yao", "刘繇: yáo, as Han-Latin gives, not yóu"},
    {"", "术", "shu", "袁术, 命疗术, 回天术: shù, as Han-Latin gives, not zhú"},
    {"", "石", "shi", "突石, 炬石炼狱: shí, as Han-Latin gives, not dàn"},
    {"", "盛", "sheng", "徐盛: shèng, as Han-Latin gives, not chéng"},
    {"", "合", "he", "张合, 旋龙合璧: hé, as Han-Latin gives, not gě"},
    {"", "爪", "zhao", "爪黄飞电: zhǎo, as Han-Latin gives, not zhuǎ"},
    {"", "蛇", "she", "丈八蛇矛, 铁脊蛇矛: shé, as Han-Latin gives, not yí"},
    {"", "陆", "lu", "陆逊, 陆抗: lù, as Han-Latin gives, not liù"},
    {"", "阿", "a", "阿会喃: ā, as Han-Latin gives, not ē"},
    {"", "荼", "tu", "董荼那: tú, as Han-Latin gives, not shū"},
    {"", "汜", "si", "郭汜: sì, as Han-Latin gives"},
    {"", "能", "neng", "轲比能: néng, as Han-Latin gives, not nài"},
    {"", "落", "luo", "落日弓, 落石: luò, as Han-Latin gives, not là or lào"},
    {"", "无", "wu", "天地无用, 炎龙无双: wú, as Han-Latin gives, not mó"},
};

// The name's characters, each as UTF-8, without the trailing blanks.
std::vector<std::string> Characters(std::string_view gbkName)
{
    std::vector<std::string> characters;
    for (const std::string_view character : velmar::GbkCharacters(velmar::WithoutTrailingBlanks(gbkName)))
        characters.push_back(velmar::GbkToUtf8(character));
    return characters;
}

class Reader {
public:
    Reader()
    {
        UErrorCode status = U_ZERO_ERROR;
        hanLatin_.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
        decompose_ = icu::Normalizer2::getNFDInstance(status);
        if (U_FAILURE(status) || !hanLatin_)
            throw std::runtime_error(std::string("ICU's Han-Latin: ") + u_errorName(status));
    }

    // The name's syllables, separated by blanks.
    std::string Pinyin(std::string_view gbkName)
    {
        const std::string name = velmar::GbkToUtf8(velmar::WithoutTrailingBlanks(gbkName));
        std::string pinyin;
        for (const std::string& character : Characters(gbkName)) {
            if (!pinyin.empty())
                pinyin += ' ';
            pinyin += Syllable(name, character);
        }
        return pinyin;
    }

    // The readings that no name used: a line left behind by a change of
    // the tables, which would go on deciding nothing.
    std::vector<std::string> Unused() const
    {
        std::vector<std::string> unused;
        for (const Reading& reading : readings)
            if (!used_.contains(&reading))
                unused.push_back(std::string(reading.name) + " " + reading.character);
        return unused;
    }

private:
    std::string Syllable(const std::string& name, const std::string& character)
    {
        if (character.size() == 1) {
            const char c = character[0];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                throw std::runtime_error("a name holds '" + character + "', which has no reading: " + name);
            return std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        }
        for (const Reading& reading : readings) {
            if (character == reading.character && (reading.name[0] == '\0' || name == reading.name)) {
                used_.insert(&reading);
                return reading.pinyin;
            }
        }
        return WithoutTones(HanLatin(character), name);
    }

    std::string HanLatin(const std::string& character)
    {
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(character);
        hanLatin_->transliterate(text);
        return Utf8(text);
    }

    // Tone marks go; ü stays until then (a bare u would be another
    // syllable's) and becomes v, as pinyin input methods type it.
    std::string WithoutTones(const std::string& reading, const std::string& name)
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString decomposed = decompose_->normalize(icu::UnicodeString::fromUTF8(reading), status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("ICU's normalisation: ") + u_errorName(status));
        std::string syllable;
        for (int i = 0; i < decomposed.length(); ++i) {
            const char16_t c = decomposed.charAt(i);
            if (c == u'\u0300' || c == u'\u0301' || c == u'\u0304' || c == u'\u030C')
                continue;
            if (c == u'\u0308' && !syllable.empty() && syllable.back() == 'u') {
                syllable.back() = 'v';
                continue;
            }
            const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
            if (lower < u'a' || lower > u'z')
                throw std::runtime_error("Han-Latin reads a character of " + name + " as " + reading
                                         + ", which is no syllable");
            syllable += static_cast<char>(lower);
        }
        if (syllable.empty())
            throw std::runtime_error("Han-Latin gives no reading for a character of " + name);
        return syllable;
    }

    static std::string Utf8(const icu::UnicodeString& text)
    {
        std::string utf8;
        text.toUTF8String(utf8);
        return utf8;
    }

    std::unique_ptr<icu::Transliterator> hanLatin_;
    const icu::Normalizer2* decompose_ = nullptr;
    std::set<const Reading*> used_;
};

void WriteTable(std::ofstream& out, Reader& reader, const char* declaration, const std::vector<std::string_view>& names)
{
    out << "const std::array<std::string_view, " << declaration << " = {\n";
    for (const std::string_view name : names) {
        const std::string shown = velmar::GbkToUtf8(velmar::WithoutTrailingBlanks(name));
        out << "    \"" << reader.Pinyin(name) << "\", // " << shown << "\n";
    }
    out << "};\n\n";
}

template <typename Table, typename NameOf>
std::vector<std::string_view> NamesOf(const Table& table, NameOf nameOf)
{
    std::vector<std::string_view> names;
    for (const auto& entry : table)
        names.push_back(nameOf(entry));
    return names;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmar_pinyin OUTPUT.cpp\n");
        return 2;
    }
    try {
        using namespace velmar;
        Reader reader;
        const auto plain = [](std::string_view name) { return name; };
        const auto coded = [](const CodedName& record) { return std::string_view(record.name); };

        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << "// Written by velmar_pinyin (src/tools/PinyinTool.cpp) from the reference\n"
               "// tables and ICU's Han-Latin; do not edit. After a change of the tables or\n"
               "// of the tool's readings, build on Linux with ICU and run:\n"
               "// build/bin/velmar_pinyin src/data/PinyinTable.cpp\n"
               "#include \"data/Pinyin.h\"\n\n"
               "namespace velmar {\n\n"
               "// clang-format off\n";
        WriteTable(out, reader, "generalNameCount> GeneralPinyin", NamesOf(GeneralNames, plain));
        WriteTable(out, reader, "cityCount> CityPinyin", NamesOf(CityNames, plain));
        WriteTable(out, reader, "itemCount> ItemPinyin", NamesOf(ItemTable, coded));
        WriteTable(out, reader, "tacticCount> TacticPinyin", NamesOf(TacticTable, coded));
        out << "// clang-format on\n\n"
               "} // namespace velmar\n";
        out.close();
        if (!out) {
            std::fprintf(stderr, "velmar_pinyin: cannot write %s\n", argv[1]);
            return 1;
        }
        const std::vector<std::string> unused = reader.Unused();
        for (const std::string& reading : unused)
            std::fprintf(stderr, "velmar_pinyin: no name holds the reading's character:%s\n", reading.c_str());
        return unused.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmar_pinyin: %s\n", error.what());
        return 1;
    }
}
