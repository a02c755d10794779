#pragma once
// Force-included into every test program. QtTest's QVERIFY/QCOMPARE/QTRY_* report to QtTest's
// own log, which a GoogleTest program never reads: a failing check would just return from the
// test and let it pass. Here they become GoogleTest assertions, and the QTRY forms wait with a
// bound before asserting.
#include <QTest>
#include <gtest/gtest.h>

#undef QVERIFY
#define QVERIFY(statement) ASSERT_TRUE(static_cast<bool>(statement)) << #statement
#undef QVERIFY2
#define QVERIFY2(statement, description)                                                           \
    ASSERT_TRUE(static_cast<bool>(statement)) << #statement << ": " << (description)
#undef QCOMPARE
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected)
#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(expr); }, timeout)) << #expr
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                       \
    do {                                                                                           \
        (void)QTest::qWaitFor([&]() { return (actual) == (expected); }, timeout);                  \
        ASSERT_EQ(actual, expected);                                                               \
    } while (0)
#undef QTRY_COMPARE
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
