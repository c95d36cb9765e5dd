#pragma once

#include "support/ByteDifference.h"

#include <QTest>

#include <string>

// QVERIFY_SAME_BYTES(expected, actual): the Qt Test form of SameBytes, for
// the window tests.
#define QVERIFY_SAME_BYTES(expected, actual)                                                                           \
    do {                                                                                                               \
        const std::string velmarDifference = ::velmar::test::ByteDifference((expected), (actual));                     \
        QVERIFY2(velmarDifference.empty(), velmarDifference.c_str());                                                  \
    } while (false)
