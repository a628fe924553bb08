// IC card reading through the card-reader interface, the insurance front
// ends' file exchange with a fake front end, the voice display requests and
// identity numbers.
#include "support/DataModuleTest.h"
#include "support/DialogRecorder.h"

#include "app/CardReading.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/LoginValues.h"
#include "app/VoiceDisplay.h"
#include "app/Workstation.h"
#include "database/Query.h"
#include "platform/CardReader.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ward;

namespace {

// Readers on several ports: each port holds a card (number, inner number)
// for the kinds listed, or nothing.
class PortReader : public platform::CardReader {
public:
    // An empty kinds list makes the card answer every kind asked for on its port.
    struct Card {
        QString number, inner;
        QStringList kinds; // empty: any kind
    };
    // Keyed by port number; a port with no entry has no card.
    QMap<int, Card> cards;
    // Each read is appended in call order, which lets the tests assert which ports and kinds were
    // tried and in what sequence.
    QStringList calls; // "port:kind"

    // Returns a default result when the port has no card or the kind isn't listed; otherwise it
    // returns code 0 with the card's number and inner number.
    platform::CardReadResult read(const QString &, int port, const QString &, const QString &kind) override
    {
        calls << QStringLiteral("%1:%2").arg(port).arg(kind);
        platform::CardReadResult r;
        const auto it = cards.constFind(port);
        if (it == cards.cend() || (!it->kinds.isEmpty() && !it->kinds.contains(kind)))
            return r;
        r.code = 0;
        r.cardNumber = it->number;
        r.innerNumber = it->inner;
        return r;
    }
    // The code, reader type and kind are all put into the text, so a test can tell which reader
    // and kind the shown failure came from, e.g. "读卡错误24:MW-CPU:MZK".
    QString errorString(int code, const QString &type, const QString &kind) override
    {
        return QStringLiteral("读卡错误%1:%2:%3").arg(code).arg(type, kind);
    }
};

class Cards : public testsupport::DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (IsSkipped())
            return;
        // The last column differs per kind: 'OLD' has 0, which the "kind not in use" case relies
        // on, and only the insurance kind carries the prefix 'YB' that the tests expect in front
        // of its card numbers.
        exec("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES ('SLE4442', '院内卡', '0', NULL, 1)");
        exec("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES ('MZK', '门诊卡', '0', NULL, 2)");
        exec("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES ('YB-VUYB', '医保卡', '1', 'YB', 3)");
        exec("INSERT INTO IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) VALUES ('OLD', '停用', '0', NULL, 0)");
        // 880002 is the one listed other hospital; the card 1880002777 carries it in the six
        // digits after the first, just as 1990001777 carries HospitalId 990001.
        exec("INSERT INTO IC_YYID00 (YYID00, YYMC00) VALUES ('880002', '协作医院')");
        conn().commit();
        LoginIni = LoginIniSettings();
        HospitalId = QStringLiteral("990001");
        // Default: one reader on port 1 that tries MZK; "END" closes the kind list.
        setReaders({1}, {QStringLiteral("MW-RD-KV")}, {{QStringLiteral("MZK"), QStringLiteral("END")}});
        auto reader = std::make_unique<PortReader>();
        ports = reader.get();
        // installCardReader hands back the reader it replaces, which is kept so that TearDown can
        // put it back.
        previous = platform::installCardReader(std::move(reader));
        recorder = std::make_unique<testsupport::DialogRecorder>();
    }
    void TearDown() override
    {
        recorder.reset();
        // ports is set only when SetUp got past the skip check, so a skipped run restores nothing.
        if (ports)
            platform::installCardReader(std::move(previous));
        CardSettings = CardReaderSettings();
        LoginIni = LoginIniSettings();
        HospitalId.clear();
        DataModuleTest::TearDown();
    }
    // Each reader gets a kind list ending in "END", and kindGroups collects the first kind of each
    // list, e.g. {{"MZK","END"}} gives kindGroups {"MZK"}.
    void setReaders(const QList<int> &p, const QStringList &types, const QList<QStringList> &kinds)
    {
        CardSettings = CardReaderSettings();
        CardSettings.ports = p;
        CardSettings.readerCount = int(p.size());
        CardSettings.readerTypes = types;
        CardSettings.kindLists = kinds;
        for (const QStringList &k : kinds)
            CardSettings.kindGroups << k.value(0);
    }
    int exec(const char *sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::execSql(conn(), QString::fromUtf8(sql), binds);
    }
    // Employee and patient ids of 0 are stored as NULL, and the face number is "F-" plus the card
    // number so that tests can see which row a value came from.
    void addCard(const QString &number, const QString &inner, const char *state, int employee = 0, int patient = 0)
    {
        exec("INSERT INTO IC_YHXX00 (ICKH00, ICKNBH, YGBH00, BRID00, KMH000, ZT0000) VALUES (:k, :n, :e, :p, :f, :s)",
             {{QStringLiteral("k"), number}, {QStringLiteral("n"), inner},
              {QStringLiteral("e"), employee ? QVariant(employee) : QVariant()},
              {QStringLiteral("p"), patient ? QVariant(patient) : QVariant()},
              {QStringLiteral("f"), QStringLiteral("F-") + number}, {QStringLiteral("s"), QString::fromLatin1(state)}});
        conn().commit();
    }
    // The texts of the recorded message boxes, in the order they were shown.
    QStringList warnings() const
    {
        QStringList t;
        for (const auto &b : recorder->boxes)
            t << b.text;
        return t;
    }

    PortReader *ports = nullptr;
    std::unique_ptr<platform::CardReader> previous;
    std::unique_ptr<testsupport::DialogRecorder> recorder;
};

// A registered card is accepted only in state 1; every other state says so.
TEST_P(Cards, ReadValidCardAcceptsOnlyValidCards)
{
    struct Case {
        const char *state;
        QString message;
    };
    const Case cases[] = {
        {"0", QStringLiteral("此卡为空白卡")},     {"1", QString()},
        {"2", QStringLiteral("此卡为暂停使用卡")}, {"3", QStringLiteral("此卡为作废卡")},
        {"4", QStringLiteral("此卡为无效卡")},     {"7", QStringLiteral("请找管理员求助")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        recorder->boxes.clear();
        // Each case gets its own card: for n = 1 the number is "19900011" and the patient 5001.
        const QString number = QStringLiteral("1990001%1").arg(++n);
        addCard(number, number, c.state, 0, 5000 + n);
        ports->cards[1] = {number, number, {}};
        CardUser user;
        const bool ok = ReadValidCard(QStringLiteral("1"), &user);
        EXPECT_EQ(ok, c.message.isEmpty());
        EXPECT_EQ(warnings(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The user fields are filled from the row even when the state refuses the card.
        EXPECT_EQ(user.cardNo, number);
        EXPECT_EQ(user.patientId, QString::number(5000 + n));
        EXPECT_EQ(user.faceNo, QStringLiteral("F-") + number);
        EXPECT_EQ(user.state, QString::fromLatin1(c.state));
    }
    // Not registered.
    recorder->boxes.clear();
    // This number was never added, so the database lookup finds nothing.
    ports->cards[1] = {QStringLiteral("19900019"), QStringLiteral("19900019"), {}};
    CardUser user;
    EXPECT_FALSE(ReadValidCard(QStringLiteral("1"), &user));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("在数据库中不存在此IC卡,请入库登记！")});
}

// Staff cards are read with the staff kinds; the owner comes with the card.
TEST_P(Cards, StaffCardGivesItsOwner)
{
    addCard(QStringLiteral("19900017"), QStringLiteral("19900017"), "1", 1012);
    ports->cards[1] = {QStringLiteral("19900017"), QStringLiteral("19900017"), {QStringLiteral("SLE4442")}};
    CardUser user;
    ASSERT_TRUE(ReadValidCard(QStringLiteral("0"), &user)) << warnings().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(user.userId, QStringLiteral("1012"));
    // With type "0" the single read uses the staff kind SLE4442, not the configured MZK list.
    EXPECT_EQ(ports->calls, QStringList{QStringLiteral("1:SLE4442")});
}

// Two readers, the card in the second: the first one's failure is not shown.
// A card in no reader: the text of the last code, for the last reader and
// kind, is shown once.
TEST_P(Cards, EveryReaderIsTriedAndOnlyTheLastFailureIsShown)
{
    // Reader 1 on port 3 tries SLE4442 and then MZK; reader 2 on port 4 tries MZK; "END" is never
    // passed to a reader.
    setReaders({3, 4}, {QStringLiteral("MW-RD-KV"), QStringLiteral("MW-CPU")},
               {{QStringLiteral("SLE4442"), QStringLiteral("MZK"), QStringLiteral("END")}, {QStringLiteral("MZK"), QStringLiteral("END")}});
    ports->cards[4] = {QStringLiteral("19900015"), QStringLiteral("19900015"), {}};
    QString kind;
    ASSERT_TRUE(ReadCardNumber(QStringLiteral("1"), &kind));
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(kind, QStringLiteral("MZK"));
    EXPECT_EQ(CardNumber, QStringLiteral("19900015"));
    // Trace: port 3 fails with both its kinds, then port 4 answers MZK, and reading stops there.
    EXPECT_EQ(ports->calls, (QStringList{QStringLiteral("3:SLE4442"), QStringLiteral("3:MZK"), QStringLiteral("4:MZK")}));

    ports->cards.clear();
    ports->calls.clear();
    EXPECT_FALSE(ReadCardNumber(QStringLiteral("1"), &kind));
    // With no card anywhere, only the last attempt's failure appears: reader type MW-CPU with kind
    // MZK.
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("读卡错误24:MW-CPU:MZK")});

    // The login's poll: no card says nothing.
    recorder->boxes.clear();
    // The poll option suppresses the no-card message.
    EXPECT_FALSE(ReadCardNumber(QStringLiteral("1"), &kind, CardReadOptions{true}));
    EXPECT_TRUE(warnings().isEmpty());
}

// What makes a card number acceptable.
TEST_P(Cards, CardNumberValidity)
{
    struct Case {
        const char *name;
        QString kind, number, inner;
        QString message; // empty: accepted
        QString cardNumber;
    };
    // The blank-number cases expect this reader-failure text rather than an invalid-card one, so a
    // blank number counts as no card at all.
    const QString noCard = QStringLiteral("读卡错误24:MW-RD-KV:");
    const Case cases[] = {
        {"letters, digits and @", QStringLiteral("MZK"), QStringLiteral("A1@Z9"), QStringLiteral("A1@Z9"), QString(),
         QStringLiteral("A1@Z9")},
        {"a lower-case letter", QStringLiteral("MZK"), QStringLiteral("AB1c2"), QStringLiteral("AB1C2"),
         QStringLiteral("读卡号失败，该卡不是合法卡片！:3"), QString()},
        {"a bad inner number", QStringLiteral("MZK"), QStringLiteral("AB123"), QStringLiteral("AB 12"),
         QStringLiteral("读卡号失败，该卡不是合法卡片！:2"), QString()},
        {"blank: all F", QStringLiteral("MZK"), QStringLiteral("FFFFFFFFFFFFFFF12"), QStringLiteral("X"),
         noCard + QStringLiteral("MZK"), QString()},
        {"blank: all 0", QStringLiteral("MZK"), QStringLiteral("000000000000000"), QStringLiteral("X"),
         noCard + QStringLiteral("MZK"), QString()},
        {"blank: 9D01 card", QStringLiteral("MZK"), QStringLiteral("9D01AAAAAAAAAA0000000000"), QStringLiteral("X"),
         noCard + QStringLiteral("MZK"), QString()},
        {"long number blank in its middle", QStringLiteral("MZK"),
         QStringLiteral("12345678901234FFFFFFFFFFFFFFF99"), QStringLiteral("X"), noCard + QStringLiteral("MZK"),
         QString()},
        {"own hospital", QStringLiteral("SLE4442"), QStringLiteral("1990001777"), QStringLiteral("2990001888"),
         QString(), QStringLiteral("1990001777")},
        {"hospital digits differ", QStringLiteral("SLE4442"), QStringLiteral("1990001777"),
         QStringLiteral("1990002777"), QStringLiteral("该卡不是合法卡片！:1990001777:1990002777"), QString()},
        {"accepted other hospital", QStringLiteral("SLE4442"), QStringLiteral("1880002777"),
         QStringLiteral("1880002777"), QString(), QStringLiteral("1880002777")},
        {"other hospital not accepted", QStringLiteral("SLE4442"), QStringLiteral("1770003777"),
         QStringLiteral("1770003777"), QStringLiteral("该卡不是本院合法使用卡片！"), QString()},
        {"insurance kind gets its prefix", QStringLiteral("YB-VUYB"), QStringLiteral("123456"),
         QStringLiteral("123456"), QString(), QStringLiteral("YB123456")},
        {"kind not in use", QStringLiteral("OLD"), QStringLiteral("123456"), QStringLiteral("123456"),
         QStringLiteral("卡类型不正确,不是此类病人的卡类型!"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->boxes.clear();
        // Each case reconfigures the reader so that the kind under test is the only one tried.
        setReaders({1}, {QStringLiteral("MW-RD-KV")}, {{c.kind, QStringLiteral("END")}});
        ports->cards[1] = {c.number, c.inner, {}};
        QString kind;
        const bool ok = ReadCardNumber(QStringLiteral("1"), &kind);
        EXPECT_EQ(ok, c.message.isEmpty());
        EXPECT_EQ(warnings(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // CardNumber is a global, checked only when the read succeeded.
        if (ok) {
            EXPECT_EQ(CardNumber, c.cardNumber);
            EXPECT_EQ(kind, c.kind);
        }
    }
}

TEST_P(Cards, NoReaderConfigured)
{
    setReaders({}, {}, {});
    QString kind;
    EXPECT_FALSE(ReadCardNumber(QStringLiteral("1"), &kind));
    // An empty port list is reported as a settings error in login.ini, without any read.
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("login.ini中卡参数设置错误！")});
}

TEST_P(Cards, PatientHasActiveCardOnlyForAValidCard)
{
    addCard(QStringLiteral("C1"), QStringLiteral("C1"), "2", 0, 77);
    // Patient 77 only has a card in state 2 here, which does not count as active.
    EXPECT_FALSE(PatientHasActiveCard(QStringLiteral("77")));
    addCard(QStringLiteral("C2"), QStringLiteral("C2"), "1", 0, 77);
    EXPECT_TRUE(PatientHasActiveCard(QStringLiteral("77")));
    EXPECT_FALSE(PatientHasActiveCard(QStringLiteral("78")));
}

// ---- Insurance front ends -------------------------------------------------------

// A front end: a running process of the configured name, and a thread that
// answers each request file with the reply lines given.
class FrontEnd {
public:
    // The worker polls every 5 ms; when Request.txt can be read, it records the trimmed text,
    // writes reply.txt from the reply lines joined by newlines, and only then deletes the request.
    // So the reply already exists when the request disappears.
    FrontEnd(const QString &dir, QStringList replyLines) : m_dir(dir), m_reply(std::move(replyLines))
    {
        m_thread = std::thread([this] {
            const QString request = QDir(m_dir).filePath(QStringLiteral("Request.txt"));
            while (!m_stop) {
                QFile f(request);
                if (f.exists() && f.open(QIODevice::ReadOnly)) {
                    requests << QString::fromLocal8Bit(f.readAll()).trimmed();
                    f.close();
                    QFile reply(QDir(m_dir).filePath(QStringLiteral("reply.txt")));
                    if (reply.open(QIODevice::WriteOnly))
                        reply.write(m_reply.join(QLatin1Char('\n')).toLocal8Bit());
                    reply.close();
                    QFile::remove(request);
                }
                QThread::msleep(5);
            }
        });
    }
    // Stops the polling and joins it, so the thread never outlives the folder it polls.
    ~FrontEnd()
    {
        m_stop = true;
        m_thread.join();
    }
    QStringList requests;

private:
    QString m_dir;
    QStringList m_reply;
    // Atomic because the test thread sets it while the worker reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Insurance : public Cards {
protected:
    void SetUp() override
    {
        Cards::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(folder.isValid());
        // Owner-only permissions, because the exchange refuses a folder others may write; the
        // refusal test adds those bits itself.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Any process of this user stands for the front end.
        process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(process.waitForStarted());
        LoginIni.ybjkDir = folder.path();
        LoginIni.ybjkExe = QStringLiteral("/usr/bin/sleep");
        LoginIni.tljkExe = QStringLiteral("no-such-front-end");
        // Scales the exchange's waits down so that unanswered requests fail quickly.
        setInsuranceWaitScale(0.02);
    }
    void TearDown() override
    {
        setInsuranceWaitScale(1.0);
        process.kill();
        process.waitForFinished();
        Cards::TearDown();
    }
    QTemporaryDir folder;
    QProcess process;
};

TEST_P(Insurance, NoFrontEndRunning)
{
    LoginIni.ybjkExe = QStringLiteral("no-such-front-end");
    LoginIni.ickComin = QStringLiteral("1");
    // With no front end process found, detection fails.
    EXPECT_FALSE(DetectInsuranceFrontEnds(QString()));
    QString v1, v2;
    // The exchange then succeeds without writing a request, sets ickComin to "0" and shows
    // nothing.
    EXPECT_TRUE(ExchangeInsuranceCard(QStringLiteral("0"), &v1, &v2));
    EXPECT_EQ(LoginIni.ickComin, QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Request.txt"))));
    EXPECT_TRUE(warnings().isEmpty());
}

// The answers of the front end as the exchange reads them.
TEST_P(Insurance, RepliesAreParsed)
{
    // The exchange waits for the front end's answer (the reply there and the
    // request gone); its bound is made generous here, so that a slow front
    // end under load is waited for rather than taken for a silent one.
    setInsuranceWaitScale(0.25);
    ASSERT_TRUE(DetectInsuranceFrontEnds(QString()));
    EXPECT_EQ(YBJKFrontEndFound, QStringLiteral("Y"));
    EXPECT_EQ(TLJKFrontEndFound, QStringLiteral("N"));
    // Every reply starts with the section line and these two flags, and a key line follows.
    const QString ok2 = QStringLiteral("success=TRUE");
    const QString ok1 = QStringLiteral("reply=TRUE");
    struct Case {
        const char *name;
        QString request;
        QStringList reply;
        bool result;
        QString value1, value2, message, requestText;
    };
    // Case traces: "cardno= 12345 " is trimmed; id0000 keeps 18 characters, cuts 17 digits to 15
    // and drops a letter before 15 digits; for atr "AB08…" the value is the 16 characters after
    // "AB08" followed by eight zeros, 24 in all, while "AB98" is refused.
    const Case cases[] = {
        {"card number", QStringLiteral("2"), {QStringLiteral("[mzghsk]"), ok1, ok2, QStringLiteral("cardno= 12345 ")}, true,
         QStringLiteral("12345"), QString(), QString(), QStringLiteral("[mzghsk]\nrequest=true")},
        {"card refused", QStringLiteral("2"), {QStringLiteral("[mzghsk]"), ok1, ok2, QStringLiteral("valid0=FALSE")},
         false, QString(), QString(), QStringLiteral("医保读卡失败,valid0=FALSE"), QString()},
        {"letter before 15 digits", QStringLiteral("3"),
         {QStringLiteral("[mzghsk]"), ok1, ok2, QStringLiteral("cardno=C77"), QStringLiteral("id0000=A110105491231002")},
         true, QStringLiteral("110105491231002"), QStringLiteral("C77"), QString(), QString()},
        {"17 digits cut to 15", QStringLiteral("3"),
         {QStringLiteral("[mzghsk]"), ok1, ok2, QStringLiteral("cardno=C77"), QStringLiteral("id0000=11010519491231002")},
         true, QStringLiteral("110105194912310"), QStringLiteral("C77"), QString(), QString()},
        {"18 kept", QStringLiteral("3"),
         {QStringLiteral("[mzghsk]"), ok1, ok2, QStringLiteral("cardno=C77"), QStringLiteral("id0000=11010519491231002X")},
         true, QStringLiteral("11010519491231002X"), QStringLiteral("C77"), QString(), QString()},
        {"wrong identity key", QStringLiteral("3"),
         {QStringLiteral("[mzghsk]"), ok1, ok2, QStringLiteral("cardno=C77"), QStringLiteral("sfzh=1")}, false, QString(),
         QString(), QStringLiteral("医保读卡失败,sfzh=1"), QString()},
        {"chip of length 8", QStringLiteral("1"), {QStringLiteral("[reset]"), ok1, ok2, QStringLiteral("atr=AB081234567890ABCDEF")},
         true, QStringLiteral("1234567890ABCDEF00000000"), QString(), QString(), QStringLiteral("[reset]\nrequest=true")},
        {"chip of unknown type", QStringLiteral("1"), {QStringLiteral("[reset]"), ok1, ok2, QStringLiteral("atr=AB98")},
         false, QString(), QString(), QStringLiteral("医保读卡失败,非法卡类型！atr=AB98"), QString()},
        {"port released", QStringLiteral("0"), {QStringLiteral("[control]"), ok1, ok2}, true, QString(), QString(),
         QString(), QString()},
    };
    LoginIni.ybjkComin = QStringLiteral("1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->boxes.clear();
        // A fresh front end per case, whose destructor stops its thread before the next case
        // starts.
        FrontEnd frontEnd(folder.path(), c.reply);
        QString v1, v2;
        EXPECT_EQ(ExchangeInsuranceCard(c.request, &v1, &v2), c.result);
        EXPECT_EQ(v1, c.value1);
        EXPECT_EQ(v2, c.value2);
        EXPECT_EQ(warnings(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Only the cases with a requestText check what the front end actually received.
        if (!c.requestText.isEmpty()) {
            ASSERT_FALSE(frontEnd.requests.isEmpty());
            EXPECT_EQ(frontEnd.requests.last(), c.requestText);
        }
    }
}

// The front end reads the request the moment the file is there: it is
// never found empty or half written.
TEST_P(Insurance, TheRequestIsNeverSeenHalfWritten)
{
    ASSERT_TRUE(DetectInsuranceFrontEnds(QString()));
    LoginIni.ybjkComin = QStringLiteral("1");
    // A tiny wait scale makes each unanswered exchange give up at once and take its request back,
    // which makes many writes in a short time.
    setInsuranceWaitScale(0.001);
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0}, broken{0};
    const QString request = folder.filePath(QStringLiteral("Request.txt"));
    // Every successful open counts as a sighting, and any content other than the full request,
    // including an empty read, counts as broken.
    std::thread watcher([&] {
        while (!stop) {
            QFile f(request);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = f.readAll();
            ++seen;
            if (text != "[control]\nRequest=true\n")
                ++broken;
        }
    });
    // No reply comes: each exchange writes its request and takes it back.
    for (int i = 0; i < 300 && broken == 0; ++i) {
        QString v1, v2;
        ExchangeInsuranceCard(QStringLiteral("0"), &v1, &v2);
        // Restored to "1" after each exchange so that every iteration starts from the same port
        // state.
        LoginIni.ybjkComin = QStringLiteral("1");
    }
    stop = true;
    watcher.join();
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(broken.load(), 0);
}

// A folder that others may write into is never used.
TEST_P(Insurance, FolderOthersMayWriteIsRefused)
{
    ASSERT_TRUE(DetectInsuranceFrontEnds(QString()));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther
                                             | QFile::ExeOther);
    QString v1, v2;
    // The exchange fails and writes no Request.txt; a single warning names the writable folder.
    EXPECT_FALSE(ExchangeInsuranceCard(QStringLiteral("2"), &v1, &v2));
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().first().contains(QStringLiteral("其他用户可以写入")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Request.txt"))));
}

// An insurance card known by the patient's identity number: the old 15-digit
// number is found under its 18-character form.
TEST_P(Insurance, InsuranceCardFoundUnderTheConvertedIdentityNumber)
{
    LoginIni.ickAutoo = QStringLiteral("1");
    setReaders({1}, {QStringLiteral("MW-RD-KV")}, {{QStringLiteral("YB-VUYB"), QStringLiteral("END")}});
    // The card is registered under "YB" plus the 18-character number; the front end sends the
    // 15-digit 110105491231002, which converts to 11010519491231002X.
    addCard(QStringLiteral("YB11010519491231002X"), QStringLiteral("YB11010519491231002X"), "1", 0, 91);
    FrontEnd frontEnd(folder.path(), {QStringLiteral("[mzghsk]"), QStringLiteral("reply=TRUE"), QStringLiteral("success=TRUE"),
                                      QStringLiteral("cardno=NEW1"), QStringLiteral("id0000=110105491231002")});
    CardUser user;
    ASSERT_TRUE(ReadValidCard(QStringLiteral("1"), &user)) << warnings().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(user.patientId, QStringLiteral("91"));
    // CardNumber is the registered number found through the identity number, not the front end's
    // cardno NEW1.
    EXPECT_EQ(CardNumber, QStringLiteral("YB11010519491231002X"));
}

// The identity number as the front end gives it, with a lower-case check
// letter, finds the card registered with the upper-case one (and the other
// way round).
TEST_P(Insurance, AnIdentityNumberIsFoundWhateverTheCaseOfItsCheckLetter)
{
    LoginIni.ickAutoo = QStringLiteral("1");
    setReaders({1}, {QStringLiteral("MW-RD-KV")}, {{QStringLiteral("YB-VUYB"), QStringLiteral("END")}});
    const struct {
        const char *registered, *read;
        int patient;
    } cases[] = {{"YB11010519491231002X", "11010519491231002x", 91}, {"YB11010519501231003x", "11010519501231003X", 92}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        addCard(QLatin1String(c.registered), QLatin1String(c.registered), "1", 0, c.patient);
        FrontEnd frontEnd(folder.path(), {QStringLiteral("[mzghsk]"), QStringLiteral("reply=TRUE"),
                                          QStringLiteral("success=TRUE"), QStringLiteral("cardno=NEW1"),
                                          QStringLiteral("id0000=") + QLatin1String(c.read)});
        CardUser user;
        ASSERT_TRUE(ReadValidCard(QStringLiteral("1"), &user)) << warnings().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(user.patientId, QString::number(c.patient));
        EXPECT_EQ(CardNumber, QLatin1String(c.registered));
    }
}

// ---- Voice display and identity numbers -----------------------------------------

class Voice : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ws.isValid());
        setWorkstationDir(ws.path());
        LoginIni = LoginIniSettings();
        LoginIni.voiceShow = QStringLiteral("Y");
        // The padded short name is expected to appear trimmed in VoiceShow.ini.
        HospitalShortName = QStringLiteral(" 演示医院 ");
        LoginBadgeNo = QStringLiteral("HS011");
    }
    void TearDown() override
    {
        setWorkstationDir(QString());
        LoginIni = LoginIniSettings();
    }
    QString read(const char *name)
    {
        QFile f(QDir(ws.path()).filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QStringLiteral("<none>");
    }
    QTemporaryDir ws;
};

TEST_F(Voice, RequestsAndSettingsFiles)
{
    LoginIni.voiceShow = QStringLiteral("N");
    // With voiceShow "N" the request returns 0 and writes no files.
    EXPECT_EQ(VoiceShowRequest(QStringLiteral("0"), QString()), 0);
    EXPECT_EQ(read("VoiceShowRequest.ini"), QStringLiteral("<none>"));

    LoginIni.voiceShow = QStringLiteral("Y");
    // With "Y" the request returns 1 and writes both the settings file and the request.
    EXPECT_EQ(VoiceShowRequest(QStringLiteral("0"), QString()), 1);
    EXPECT_EQ(read("VoiceShow.ini"), QStringLiteral("[MAIN]\ncomport=\nHOSPITAL=演示医院\nUserNo=HS011\n"));
    EXPECT_EQ(read("VoiceShowRequest.ini"), QStringLiteral("[Request]\nAct=0\nOutString=\n"));

    // Unanswered: the second request waits and the first stays.
    EXPECT_EQ(VoiceShowRequest(QStringLiteral("1"), QStringLiteral("请3床")), 0);
    EXPECT_EQ(read("VoiceShowRequest.ini"), QStringLiteral("[Request]\nAct=0\nOutString=\n"));

    // Answered: the next request goes out; "Z" keeps the port and leaves out the user.
    QFile reply(QDir(ws.path()).filePath(QStringLiteral("VoiceShowReply.ini")));
    ASSERT_TRUE(reply.open(QIODevice::WriteOnly));
    reply.close();
    QFile settings(QDir(ws.path()).filePath(QStringLiteral("VoiceShow.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[MAIN]\ncomport=3\n");
    settings.close();
    EXPECT_EQ(VoiceShowRequest(QStringLiteral("Z"), QStringLiteral(" 请3床 ")), 1);
    // comport 3 is kept from the existing settings, and with "Z" the UserNo line is left out.
    EXPECT_EQ(read("VoiceShow.ini"), QStringLiteral("[MAIN]\ncomport=3\nHOSPITAL=演示医院\n"));
    EXPECT_EQ(read("VoiceShowRequest.ini"), QStringLiteral("[Request]\nAct=Z\nOutString=请3床\n"));
    // Sending the next request removes the reply that answered the last one.
    EXPECT_EQ(read("VoiceShowReply.ini"), QStringLiteral("<none>"));
}

TEST(IdentityNumbers, ConvertIdNumber15To18)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("110105491231002"), QStringLiteral("11010519491231002X")}, // remainder 2: upper-case X
        {QStringLiteral("440524188001010"), QStringLiteral("440524191880010105")},
        {QStringLiteral("320311770706001"), QStringLiteral("320311197707060018")},
        {QStringLiteral("11010549123100"), QString()},   // 14 characters
        {QStringLiteral("1101054912310021"), QString()}, // 16 characters
        {QStringLiteral("11010549123100A"), QString()},  // a letter
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ConvertIdNumber15To18(in), out) << in.toStdString();
}

// Both fixtures use TEST_P, so their cases run only through these instantiations.
WARD_DB_TEST_SUITE(Cards);
WARD_DB_TEST_SUITE(Insurance);

} // namespace
