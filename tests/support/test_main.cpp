#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // CTest runs a suite's cases in one process; where every case skipped
    // (the PostgreSQL half without a server) it reports the test as skipped
    // when the program ends with the code it names.
    const QByteArray skippedCode = qgetenv("WARD_TEST_SKIPPED_CODE");
    const auto *unit = ::testing::UnitTest::GetInstance();
    if (rc == 0 && !skippedCode.isEmpty() && unit->skipped_test_count() > 0
        && unit->successful_test_count() == 0 && unit->failed_test_count() == 0)
        return skippedCode.toInt();
    return rc;
}
