/*
 * Turns a card in one of the configured readers, or a number handed back by an insurance front
 * end's file exchange, into CardNumber, CardInnerNumber and a kind code, and then into the card's
 * IC_YHXX00 row. ReadCardNumber walks the readers in order and, for each reader, its candidate
 * kinds, stopping at the first read that gives code 0. LookupCardUser builds on that read to fetch
 * the registered row, and ReadValidCard also requires state "1". The globals CardNumber,
 * CardInnerNumber and LoginIni.ickComin are written along the way, so callers should read the
 * numbers only after a true result.
 */
#include "app/CardReading.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/LoginValues.h"
#include "app/MessageBoxes.h"
#include "app/TfrmDB.h"
#include "app/VoiceDisplay.h"
#include "database/DbError.h"
#include "database/Query.h"
#include "platform/CardReader.h"

namespace ward {

namespace {

// The code used when a kind could not be read at all; it is also the starting value, so a walk
// that never reads reports it.
constexpr int kNoCard = platform::kCardNotFound;

// One IC_KLDM00 card kind. Only a kind of class "1" gets its prefix put before both numbers once
// the read succeeds.
struct Kind {
    QString code;
    QString kindClass; // KLLB00: '0' hospital card, '1' insurance card
    QString prefix;    // KHQZBH
};

// A kind in use that is not a group code.
bool lookupKind(const QString &code, Kind *kind)
{
    // Kinds with SYBZ00 zero and the listed group codes are excluded, so a list entry such as
    // 'ALL' is treated as an unknown kind, never read.
    db::Query q(frmDB()->DBHis(),
                QStringLiteral("select KLLB00,KHQZBH from IC_KLDM00 where KLDH00=:KLDH00 and SYBZ00<>0"
                               " and KLDH00 not in ('ALL','YY-ALL','YB-ALL','CK','JMCK')"));
    q.bind(QStringLiteral("KLDH00"), code);
    q.exec();
    if (!q.next())
        return false;
    kind->code = code;
    kind->kindClass = q.text(QStringLiteral("KLLB00")).trimmed();
    kind->prefix = q.text(QStringLiteral("KHQZBH")).trimmed();
    return true;
}

bool allOf(const QString &text, QChar c)
{
    // Empty text is never "all of" a character, so an empty number is not taken as blank.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [c](QChar x) { return x == c; });
}

// A card without a number of its own.
bool isBlankNumber(const QString &number, bool throughFrontEnd)
{
    // A "9D01" number with ten zeros from position 14 is blank. Numbers under 31 characters, and
    // numbers from the front end, are judged on their first 15 characters. Longer ones are judged
    // on characters 14 to 28. For example, a 32-character number with 'F' in all of 14 to 28 is
    // blank whatever its head holds.
    if (number.startsWith(QLatin1String("9D01")) && number.mid(14, 10) == QLatin1String("0000000000"))
        return true;
    if (number.size() < 31 || throughFrontEnd) {
        const QString head = number.left(15);
        return allOf(head, QLatin1Char('F')) || allOf(head, QLatin1Char('0'));
    }
    const QString middle = number.mid(14, 15);
    return allOf(middle, QLatin1Char('F')) || allOf(middle, QLatin1Char('0'));
}

// The position of the first character that is not a digit, A-Z or "@"; -1
// when there is none (an empty number fails at 0).
int firstBadCharacter(const QString &number)
{
    // An empty number reports position 0, so the caller rejects it like a bad character.
    if (number.isEmpty())
        return 0;
    for (int i = 0; i < number.size(); ++i) {
        const QChar c = number.at(i);
        // Lower-case letters count as bad characters.
        const bool good = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                          || c == QLatin1Char('@');
        if (!good)
            return i;
    }
    return -1;
}

// The hospital's own id. The login reads the card before it reads the
// hospital values, so the id comes from the database until then.
QString ownHospitalId()
{
    // Once HospitalId is set it wins. Before that, the order puts a flag00 '1' row ahead of a '0'
    // row.
    if (!HospitalId.trimmed().isEmpty())
        return HospitalId.trimmed();
    const QVariant id = db::selectValue(frmDB()->DBHis(),
                                        QStringLiteral("select YYID00 from XT_YYXX00 where flag00 in ('0','1')"
                                                       " order by flag00 desc"));
    return id.toString().trimmed();
}

// The card's hospital is accepted when it is this hospital or any hospital listed in IC_YYID00.
bool acceptedHospital(const QString &six)
{
    if (six == ownHospitalId())
        return true;
    return db::selectValue(frmDB()->DBHis(), QStringLiteral("select YYID00 from IC_YYID00 where YYID00=:YYID00"),
                           {{QStringLiteral("YYID00"), six}})
        .isValid();
}

// The registered card under one of the number forms of an insurance card
// read through the front end, as it is stored; empty when there is none.
// An identity number's check letter may come as "x" or "X".
QString registeredUnder(const QString &number)
{
    // The match ignores case, and the value is returned as stored, not as asked.
    const QVariant v = db::selectValue(frmDB()->DBHis(),
                                       QStringLiteral("select ICKH00 from IC_YHXX00 where UPPER(ICKH00)=UPPER(:ICKH00)"),
                                       {{QStringLiteral("ICKH00"), number}});
    return v.isValid() ? v.toString().trimmed() : QString();
}

} // namespace

QString CardStateText(const QString &state)
{
    if (state == QLatin1String("0"))
        return QStringLiteral("此卡为空白卡");
    if (state == QLatin1String("1"))
        return QStringLiteral("此卡为有效卡");
    if (state == QLatin1String("2"))
        return QStringLiteral("此卡为暂停使用卡");
    if (state == QLatin1String("3"))
        return QStringLiteral("此卡为作废卡");
    if (state == QLatin1String("4"))
        return QStringLiteral("此卡为无效卡");
    return QStringLiteral("请找管理员求助");
}

void ShowCardState(const QString &state) { ShowWarning(CardStateText(state)); }

bool ReadCardNumber(const QString &mode, QString *cardKind, const CardReadOptions &options)
{
    // The kind is set only on the two true returns, so every false return leaves it empty.
    cardKind->clear();
    int code = kNoCard;
    const CardReaderSettings &s = CardSettings;
    if (s.readerCount < 1) {
        ShowWarning(QStringLiteral("login.ini中卡参数设置错误！"));
        return false;
    }
    // These settings are written back into LoginIni, so they also hold for later reads and the
    // rest of this one.
    if (LoginIni.ickAutoc == QLatin1String("1"))
        LoginIni.ickComin = QStringLiteral("0");
    if (LoginIni.ickAutoo == QLatin1String("1")) {
        LoginIni.ickComin = QStringLiteral("0");
        LoginIni.ybjkComin = QStringLiteral("1");
    }
    QString windowClass;
    // The class is looked up only when the exchange is on. If no front end is detected, the
    // exchange is switched off for this read and beyond.
    if (LoginIni.ickComin == QLatin1String("1")) {
        windowClass = db::selectValue(frmDB()->DBHis(),
                                      QStringLiteral("select VALUE0 from XT_XTCS00 where NAME00='IC_YBYYJKLM'"))
                          .toString()
                          .trimmed();
        if (windowClass.isEmpty())
            windowClass = QStringLiteral("FNWND360");
    }
    if (!DetectInsuranceFrontEnds(windowClass))
        LoginIni.ickComin = QStringLiteral("0");

    platform::CardReader &reader = platform::cardReader();
    const bool staff = mode == QLatin1String("0");
    const bool secondStaffKind = !LoginIni.ickYgkl2.trimmed().isEmpty();
    bool throughFrontEnd = false;
    QString type, kindCode;
    Kind kind;
    for (int r = 0; r < s.readerCount; ++r) {
        const bool lastReader = r == s.readerCount - 1;
        // A reader without a configured port uses port 1.
        const int port = s.ports.value(r, 1);
        type = s.readerTypes.value(r).trimmed();
        // A KV-NH-YKT reader switches the exchange on whatever detection found.
        if (type == QLatin1String("KV-NH-YKT"))
            LoginIni.ickComin = QStringLiteral("1");
        // This path returns at once. It skips the kind list, the character and hospital checks and
        // the prefix step, and reports "CPUK" plus the chip number as both numbers.
        if (LoginIni.ickComin == QLatin1String("1") && type == QLatin1String("KV-NH-YKT")
            && s.kindGroups.value(r) != QLatin1String("SLE4442")) {
            QString chip, unused;
            if (!ExchangeInsuranceCard(QStringLiteral("1"), &chip, &unused))
                return false;
            CardNumber = QStringLiteral("CPUK") + chip.trimmed();
            CardInnerNumber = CardNumber;
            *cardKind = QStringLiteral("YB-CPUK");
            return true;
        }
        QStringList kinds;
        if (staff) {
            kinds << LoginIni.ickYgkl.trimmed();
            if (secondStaffKind)
                kinds << LoginIni.ickYgkl2.trimmed();
        } else {
            // The reader's list up to its end mark (at most ten entries with it).
            for (const QString &k : s.kindLists.value(r).mid(0, 10)) {
                if (k == QLatin1String("END"))
                    break;
                kinds << k;
            }
        }
        for (int k = 0; k < kinds.size(); ++k) {
            const bool lastKind = k == kinds.size() - 1;
            kindCode = kinds.at(k);
            CardNumber.clear();
            CardInnerNumber.clear();
            throughFrontEnd = false;
            // An unknown kind is fatal only as the last kind of the last reader. As the last kind
            // of any other reader, it moves the walk to the next reader with kNoCard. Otherwise
            // the next kind is tried.
            if (!lookupKind(kindCode, &kind)) {
                if (lastKind && lastReader) {
                    ShowWarning(QStringLiteral("卡类型不正确,不是此类病人的卡类型!"));
                    return false;
                }
                if (lastKind) {
                    code = kNoCard;
                    break;
                }
                continue;
            }
            try {
                const bool frontEndKindA
                    = ((type == QLatin1String("YKT-1B1") || type == QLatin1String("YKT-1"))
                       && (kindCode == QLatin1String("YB-VYYB") || kindCode == QLatin1String("YB-GQYB")
                           || kindCode == QLatin1String("YB-KOYB")))
                      || (kindCode == QLatin1String("YB-UOYB") && YBJKFrontEndFound == QLatin1String("Y")
                          && LoginIni.ickAutoo == QLatin1String("0"));
                // This path is taken only on the last reader and only when ickAutoo is "1".
                const bool frontEndKindB = (kindCode == QLatin1String("YB-SFZH") || kindCode == QLatin1String("YB-VUYB"))
                                           && YBJKFrontEndFound == QLatin1String("Y")
                                           && LoginIni.ickAutoo == QLatin1String("1") && lastReader;
                QString v1, v2;
                if (frontEndKindA) {
                    throughFrontEnd = true;
                    if (ExchangeInsuranceCard(QStringLiteral("2"), &v1, &v2)) {
                        CardNumber = v1;
                        CardInnerNumber = v1;
                        code = 0;
                    } else {
                        // A failed exchange gives code 21 when CardNumber holds "valid0=FALSE"
                        // afterwards, and kNoCard otherwise.
                        code = CardNumber == QLatin1String("valid0=FALSE") ? 21 : kNoCard;
                    }
                } else if (frontEndKindB) {
                    throughFrontEnd = true;
                    if (ExchangeInsuranceCard(QStringLiteral("3"), &v1, &v2)) {
                        const QString card = v2, id = v1;
                        // The number as registered (without the kind's prefix).
                        auto stored = [&kind](const QString &number) {
                            const QString s = registeredUnder(kind.prefix + number);
                            return s.isEmpty() ? s : s.mid(kind.prefix.size());
                        };
                        // The order of tries is the card number, then the identity number, then
                        // the 18-character form of a 15-character identity number.
                        QString found = stored(card);
                        if (found.isEmpty())
                            found = stored(id);
                        if (found.isEmpty() && id.size() == 15) {
                            const QString converted = ConvertIdNumber15To18(id);
                            if (!converted.isEmpty())
                                found = stored(converted);
                        }
                        if (!found.isEmpty()) {
                            CardNumber = found;
                            CardInnerNumber = found;
                            code = 0;
                        } else {
                            code = 5;
                            ShowWarning(QStringLiteral("请先在院内卡具上将该医保卡入库！"));
                        }
                    } else {
                        code = CardNumber == QLatin1String("valid0=FALSE") ? 21 : kNoCard;
                    }
                } else {
                    // With the exchange on, the front end is first asked to release the reader's
                    // port.
                    if (LoginIni.ickComin == QLatin1String("1"))
                        ExchangeInsuranceCard(QStringLiteral("0"), &v1, &v2);
                    const platform::CardReadResult read = reader.read(QStringLiteral("0"), port, type, kindCode);
                    code = read.code;
                    if (read.ok()) {
                        CardNumber = read.cardNumber;
                        CardInnerNumber = read.innerNumber;
                    }
                }
            } catch (const std::exception &) {
                if (lastReader)
                    ShowWarning(QStringLiteral("读卡号失败"));
                return false;
            }
            if (code == 0) {
                // A blank number from a reader becomes kNoCard and goes through the retry test
                // below. A front-end read with code 0 is always kept, even when blank.
                if (isBlankNumber(CardNumber, throughFrontEnd) && !throughFrontEnd)
                    code = kNoCard;
                else
                    break;
            }
            // Codes from 23 up try the next kind for patient cards, or for staff cards that have a
            // second kind. Any other code ends this reader's kinds.
            if (code >= 23 && (!staff || secondStaffKind))
                continue;
            break;
        }
        // Success or the last reader ends the walk; otherwise the next reader starts over with its
        // own kind list.
        if (code == 0 || lastReader)
            break;
    }

    if (code != 0) {
        // The message uses the last reader type and kind tried. The poll's silence covers only
        // codes from 23 up.
        if (!(options.silentWhenNoCard && code >= 23))
            ShowWarning(reader.errorString(code, type, kindCode));
        return false;
    }
    if (!throughFrontEnd && LoginIni.ickComin == QLatin1String("0")) {
        // The reported position counts from 0. For example, "12a4" fails at 2.
        for (const QString &number : {CardNumber, CardInnerNumber}) {
            const int bad = firstBadCharacter(number);
            if (bad >= 0) {
                ShowWarning(QStringLiteral("读卡号失败，该卡不是合法卡片！:") + QString::number(bad));
                return false;
            }
        }
    }
    // For a digit-led SLE4442 number, characters 1 to 6 must agree between the two numbers and
    // name an accepted hospital. For example, "1123456…" gives "123456".
    if (kindCode == QLatin1String("SLE4442") && !CardNumber.isEmpty() && CardNumber.at(0).isDigit()) {
        const QString six = CardNumber.mid(1, 6).trimmed();
        if (six != CardInnerNumber.mid(1, 6).trimmed()) {
            ShowWarning(QStringLiteral("该卡不是合法卡片！:") + CardNumber + QLatin1Char(':') + CardInnerNumber);
            return false;
        }
        if (!acceptedHospital(six)) {
            ShowWarning(QStringLiteral("该卡不是本院合法使用卡片！"));
            return false;
        }
    }
    if (kind.kindClass == QLatin1String("1")) {
        // Class "1" numbers gain the kind's prefix here, which is the form LookupCardUser then
        // matches in IC_YHXX00.
        CardNumber = kind.prefix + CardNumber;
        CardInnerNumber = kind.prefix + CardInnerNumber;
    }
    *cardKind = kindCode;
    return true;
}

bool LookupCardUser(const QString &mode, CardUser *user, const CardReadOptions &options)
{
    *user = CardUser();
    QString kind;
    if (!ReadCardNumber(mode, &kind, options))
        return false;
    bool found = false;
    try {
        // Both numbers must match, ignoring case. A database error is reported like a missing
        // card.
        db::Query q(frmDB()->DBHis(), QStringLiteral("select ICKH00,YGBH00,ZT0000,KMH000,BRID00 from IC_YHXX00"
                                                     " where UPPER(ICKH00)=UPPER(:ICKH00) and UPPER(ICKNBH)=UPPER(:ICKNBH)"));
        q.bindAll({{QStringLiteral("ICKH00"), CardNumber.trimmed()}, {QStringLiteral("ICKNBH"), CardInnerNumber.trimmed()}});
        q.exec();
        if (q.next()) {
            found = true;
            user->cardNo = q.text(QStringLiteral("ICKH00")).trimmed();
            user->userId = loginNumberText(q.value(QStringLiteral("YGBH00")));
            user->state = q.text(QStringLiteral("ZT0000")).trimmed();
            user->faceNo = q.text(QStringLiteral("KMH000")).trimmed();
            user->patientId = loginNumberText(q.value(QStringLiteral("BRID00")));
        }
    } catch (const db::DbError &) {
        found = false;
    }
    if (!found) {
        ShowWarning(QStringLiteral("在数据库中不存在此IC卡,请入库登记！"));
        return false;
    }
    return true;
}

bool ReadValidCard(const QString &mode, CardUser *user, const CardReadOptions &options)
{
    if (!LookupCardUser(mode, user, options))
        return false;
    // Any state other than "1", including an empty or unknown one, shows its message and fails.
    if (user->state == QLatin1String("1"))
        return true;
    ShowCardState(user->state);
    return false;
}

} // namespace ward
