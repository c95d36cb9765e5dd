#include "cli/Commands.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmar-sav"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMAR_VERSION));
    return velmar::cli::Run(QCoreApplication::arguments(), std::cout, std::cerr);
}
