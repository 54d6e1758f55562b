// The worker pool where the system lets fewer threads start than it asks
// for (an address-space limit in a child process, where a thread's stack
// takes 8 MiB): every task of every job still runs, once, on the threads
// there are. A process of its own: the child keeps the stacks of the
// threads its parent runs, and starts threads in those (here only the test
// framework's watchdog has one).

#include "render/WorkerPool.h"
#include "tests/support/MemoryLimit.h"

#include <QtTest>

#include <atomic>
#include <string>
#include <vector>

using namespace quadralis;

class tst_PoolWithoutThreads : public QObject {
    Q_OBJECT
private slots:
    void everyTaskRuns_data();
    void everyTaskRuns();
};

void tst_PoolWithoutThreads::everyTaskRuns_data()
{
    QTest::addColumn<qint64>("headroom");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    QTest::newRow("no room for a worker but the watchdog's") << (qint64(4) << 20) << 1 << 2;
    QTest::newRow("room for a few") << (qint64(100) << 20) << 2 << 31;
}

void tst_PoolWithoutThreads::everyTaskRuns()
{
    QFETCH(qint64, headroom);
    QFETCH(int, fewest);
    QFETCH(int, most);
    if (kAddressSanitizer || kThreadSanitizer)
        QSKIP("a sanitizer's shadow memory cannot run under an address-space limit");
    const ChildOutcome child = RunWithAddressSpaceHeadroom(headroom, [] {
        WorkerPool pool(32);
        std::vector<std::atomic<int>> calls(32);
        for (int round = 0; round < 50; ++round)
            pool.run(32, [&](int t) { ++calls[size_t(t)]; });
        std::string report = std::to_string(pool.threads()) + ' ' + std::to_string(pool.startedThreads());
        for (const std::atomic<int> &c : calls)
            report += ' ' + std::to_string(c.load());
        return report;
    });
    QVERIFY2(child.exited && child.exitCode == 0, child.report.constData());
    const QList<QByteArray> words = child.report.split(' ');
    QCOMPARE(words.size(), 34);
    QCOMPARE(words[0], QByteArray("32"));  // what the pool was asked for
    const int started = words[1].toInt();
    QVERIFY2(started >= fewest && started <= most, child.report.constData());
    for (int t = 2; t < 34; ++t)  // every task of every job ran, once
        QCOMPARE(words[t], QByteArray("50"));
}

QTEST_GUILESS_MAIN(tst_PoolWithoutThreads)
#include "tst_pool_without_threads.moc"
