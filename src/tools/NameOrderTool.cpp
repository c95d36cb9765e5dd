// Build tool: ranks the reference tables' names in Chinese (zh_CN) collation
// order and writes the ranks as the C++ source src/window/NameOrder.cpp, so
// that the windows sort those names the same way on every system without
// loading collation data when they run.
//
//   velmar_name_order OUTPUT.cpp
//
// Names that collate equal share a rank. The entries are in byte order of
// their UTF-8 texts, for a binary search. The file is committed; a test
// regenerates it and compares.

#include "data/ReferenceTables.h"
#include "window/Names.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every name of the reference tables that a list can show (generals,
// cities, items, tactics), as the windows show them; each name once.
std::vector<std::string> FixedNames()
{
    using namespace velmar;
    std::vector<std::string> names;
    for (int id = 0; id < generalNameCount; ++id)
        names.push_back(window::GeneralName(id));
    for (int city = 0; city < cityCount; ++city)
        names.push_back(window::CityName(city));
    for (const CodedName& record : ItemTable)
        names.push_back(window::TableName(record));
    for (const CodedName& record : TacticTable)
        names.push_back(window::TableName(record));
    std::vector<std::string> once;
    for (const std::string& name : names)
        if (std::find(once.begin(), once.end(), name) == once.end())
            once.push_back(name);
    return once;
}

// The text as a C++ string literal: printable ASCII and UTF-8 as they are,
// anything else as an octal escape (which no later digit can extend).
std::string Literal(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        } else {
            literal += c;
        }
    }
    return literal + '"';
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmar_name_order OUTPUT.cpp\n");
        return 2;
    }
    std::vector<std::string> names = FixedNames();
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    const auto compare = [&collator](const std::string& a, const std::string& b) {
        return collator.compare(QString::fromStdString(a), QString::fromStdString(b));
    };
    std::stable_sort(names.begin(), names.end(),
                     [&compare](const std::string& a, const std::string& b) { return compare(a, b) < 0; });
    std::vector<std::pair<std::string, int>> ranked;
    int rank = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0 && compare(names[i - 1], names[i]) != 0)
            ++rank;
        ranked.emplace_back(names[i], rank);
    }
    std::sort(ranked.begin(), ranked.end());

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Written by velmar_name_order (src/tools/NameOrderTool.cpp) from the\n"
           "// reference tables; do not edit. After a change of the tables, build with\n"
           "// the Qt window and run: build/bin/velmar_name_order src/window/NameOrder.cpp\n"
           "#include \"window/NameOrder.h\"\n\n"
           "#include <iterator>\n\n"
           "namespace velmar::window {\n\n"
           "// clang-format off\n"
           "const RankedName rankedNames[] = {\n";
    for (const auto& [name, nameRank] : ranked)
        out << "    {" << Literal(name) << ", " << nameRank << "},\n";
    out << "};\n"
           "// clang-format on\n\n"
           "const std::size_t rankedNameCount = std::size(rankedNames);\n\n"
           "} // namespace velmar::window\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "velmar_name_order: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
