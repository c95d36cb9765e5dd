// Build tool: ranks the reference tables' names in Chinese (zh_CN) collation
// order and writes the ranks as a C++ source file, so that the windows can
// sort those names without loading the collation data when they run.
//
//   name_order OUTPUT.cpp
//
// Names that collate equal share a rank. The entries are in code-unit order
// of their texts, for a binary search.

#include "ui/FixedNames.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: name_order OUTPUT.cpp\n");
        return 2;
    }
    QStringList names = velmar::ui::FixedNames();
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QList<std::pair<QString, int>> ranked;
    int rank = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0 && collator.compare(names[i - 1], names[i]) != 0)
            ++rank;
        ranked.append({names[i], rank});
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "name_order: %s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    QTextStream text(&out);
    text << "// Written by name_order; do not edit.\n#include \"ui/NameOrder.h\"\n\nnamespace velmar::ui {\n\n"
         << "namespace {\nconst char16_t pool[] = {";
    int offset = 0;
    QStringList entries;
    for (const auto& [name, nameRank] : ranked) {
        text << "\n   ";
        for (const QChar c : name)
            text << QStringLiteral(" 0x%1,").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        entries << QStringLiteral("{%1, %2, %3}").arg(offset).arg(name.size()).arg(nameRank);
        offset += int(name.size());
    }
    text << "\n    0};\n\nconst RankedName names[] = {\n    " << entries.join(QStringLiteral(",\n    "))
         << "};\n} // namespace\n\nconst char16_t* const rankedNamePool = pool;\nconst RankedName* const rankedNames = "
            "names;\n"
         << "const int rankedNameCount = " << ranked.size() << ";\n\n} // namespace velmar::ui\n";
    text.flush();
    if (out.error() != QFileDevice::NoError || !out.flush()) {
        std::fprintf(stderr, "name_order: %s: %s\n", argv[1], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
