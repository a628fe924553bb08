/*
 * Runs the login dialog from its first show to a logged-in session. The first show connects the
 * data module, registers the session, syncs the clock, checks the database version, configures the
 * card readers and picks typed or card login. An exception there is stored for
 * rethrowStartupFailure, and the dialog ends rejected. Card login polls the reader every three
 * seconds and fills in the badge; typed login builds the department list when the badge field is
 * left. OK then checks the department, the system right, the badge and the password (three tries),
 * stores the session values and writes the login log before accepting.
 */
#include "app/TfrmLogin.h"
#include "app/CardReading.h"
#include "app/DialogHook.h"
#include "app/Globals.h"
#include "app/LoginIni.h"
#include "app/LoginValues.h"
#include "app/MessageBoxes.h"
#include "app/ServerTime.h"
#include "app/Startup.h"
#include "app/TfrmDB.h"
#include "app/VoiceDisplay.h"
#include "app/Workstation.h"
#include "database/PasswordHash.h"
#include "database/Query.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

namespace ward {

namespace {

// The employee row as read, keyed by upper-case column names (PostgreSQL
// reports them in lower case).
QVariantMap rowOf(const db::Query &q)
{
    QVariantMap row;
    const QSqlRecord r = q.record();
    // Every column of the current row is copied, so later lookups need not know which query
    // produced it (the card query adds ICKMM0).
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toUpper(), q.value(i));
    return row;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统友好登陆"));
    // Customizing with only the title hint shows a title bar without the default window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(359, 149);

    Label1 = new QLabel(QStringLiteral("请输入有效的用户名与口令"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("用户名"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("口  令"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("部  门"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setFixedWidth(64);

    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    // Badges take letters and digits only; they are compared upper-cased later.
    edtUser->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), edtUser));
    edtPasswd = new QLineEdit(this);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    edtPasswd->setEchoMode(QLineEdit::Password);
    // The printable characters "!" to "~" without the quotes and the backslash.
    edtPasswd->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[!#-&(-\\[\\]-~]*")), edtPasswd));
    cmbDept = new QComboBox(this);
    cmbDept->setObjectName(QStringLiteral("cmbDept"));
    cmbDept->setEditable(false);

    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);

    // The card poll. It is started by StartCardPoll, paused while a card is read, and stopped once
    // the login ends or the program is ending.
    TimerCheckIC = new QTimer(this);
    TimerCheckIC->setObjectName(QStringLiteral("TimerCheckIC"));
    TimerCheckIC->setInterval(3000);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(edtUser, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(edtPasswd, 1, 1);
    fields->addWidget(Label4, 2, 0);
    fields->addWidget(cmbDept, 2, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(Image1);
    middle->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    // The tab order matches the order that Return walks through in eventFilter.
    setTabOrder(edtUser, edtPasswd);
    setTabOrder(edtPasswd, cmbDept);
    setTabOrder(cmbDept, btnOK);
    setTabOrder(btnOK, btnExit);
    edtUser->setFocus();

    edtUser->installEventFilter(this);
    edtPasswd->installEventFilter(this);
    cmbDept->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmLogin::btnExitClick);
    connect(TimerCheckIC, &QTimer::timeout, this, &TfrmLogin::TimerCheckICTimer);
}

void TfrmLogin::rethrowStartupFailure() const
{
    // Raises the failure that FormShow stored, if there is one; nothing happens when the start-up
    // went well.
    if (m_startupFailure)
        std::rethrow_exception(m_startupFailure);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show runs the start-up sequence. m_inShow tells finish() that the modal loop
    // may not be running yet.
    if (m_showHandlerRan)
        return;
    m_showHandlerRan = true;
    m_inShow = true;
    FormShow();
    m_inShow = false;
}

void TfrmLogin::FormShow()
{
    // The poll starts before the connection, but a tick reads a card only when LoginMode is IC,
    // which ChooseLoginMode decides later.
    StartCardPoll();
    // Bootstrap connection, the account row, the working connection: each
    // failing step has shown its message; the program ends without another.
    if (!frmDB() || !frmDB()->connect(LoginIni.database, workstationDir())) {
        endProgram();
        return;
    }
    try {
        RegisterSessionConnection();
        SyncLocalClock();
        ReadDbInstance();
        // CheckVersion ends the program itself when it refuses, so returning here is enough.
        if (!CheckVersion())
            return;
        ApplyCardReaderSettings();
        ChooseLoginMode();
    } catch (...) {
        // An exception must not cross the window system's event handling:
        // keep it for the start-up guard and end the dialog.
        m_startupFailure = std::current_exception();
        endProgram();
    }
}

void TfrmLogin::finish(int result)
{
    if (m_inShow) {
        // The dialog is still being shown (a modal run has not started its
        // loop yet): close it once the loop runs.
        QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
        return;
    }
    done(result);
}

void TfrmLogin::endProgram()
{
    // m_ending lets reject() close without asking again and makes btnExitClick ignore further
    // clicks.
    m_ending = true;
    LoginSucceeded = false;
    TimerCheckIC->stop();
    finish(QDialog::Rejected);
}

void TfrmLogin::reject()
{
    // While ending, or after a login, the dialog closes at once. Otherwise Escape asks first and,
    // on yes, ends the program as the exit button does.
    if (m_ending || m_loggedIn) {
        QDialog::reject();
        return;
    }
    if (AskYesNo(QStringLiteral("真得要退出该系统吗?"), QStringLiteral("退出系统")))
        endProgram();
}

void TfrmLogin::btnExitClick()
{
    if (m_ending)
        return; // already closing
    if (AskYesNo(QStringLiteral("    要退出该系统吗?   "), QStringLiteral("确认"))) {
        endProgram();
        return;
    }
    edtUser->setFocus();
    edtUser->selectAll();
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the badge field builds the department list for the typed badge.
    if (event->type() == QEvent::FocusOut && watched == edtUser) {
        edtUserExit();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtUser) {
                edtPasswd->setFocus();
                // Leaving the field builds the list; a window without the
                // input focus gets no focus change, so build it here.
                if (m_deptListBadge != edtUser->text().trimmed().toUpper())
                    edtUserExit();
                return true;
            }
            if (watched == edtPasswd) {
                // Return in the password field moves to the department box.
                cmbDept->setFocus();
                return true;
            }
            // Return in the department box acts as OK, so the whole login can be made from the
            // keyboard.
            if (watched == cmbDept) {
                btnOKClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Show --------------------------------------------------------------------

void TfrmLogin::StartCardPoll()
{
    // Each show resets the attempt count and forgets any department list, so the next badge builds
    // a fresh one.
    TimerCheckIC->start();
    m_attempts = 0;
    m_deptNumbers.clear();
    m_deptListBadge = QString();
}

void TfrmLogin::RegisterSessionConnection()
{
    ward::RegisterSessionConnection();
}

void TfrmLogin::SyncLocalClock()
{
    // The server's clock becomes the program's reference (ServerTimeOffset).
    ward::SyncLocalClock();
}

void TfrmLogin::ReadDbInstance()
{
    frmDB()->ReadDbInstance();
}

void TfrmLogin::ReadSystemRow(QString *version, qint64 *serial)
{
    // Reads the row of SystemCode: the version text, the version serial, and the department kinds
    // that buildDepartmentList uses. With no row, the outputs stay as passed in and m_deptKinds
    // keeps its value.
    db::Query &q = frmDB()->qryCmd();
    q.prepare(QStringLiteral(" Select XTBB00,BBXH00,BMXZ00 from XT_YYXT00 where XTDM00=:XTDM00"));
    q.bind(QStringLiteral("XTDM00"), SystemCode);
    q.exec();
    if (q.next()) {
        *version = q.text(QStringLiteral("XTBB00"));
        *serial = q.integer(QStringLiteral("BBXH00"));
        m_deptKinds = q.text(QStringLiteral("BMXZ00")).trimmed();
    }
    q.finish();
}

bool TfrmLogin::CheckVersion()
{
    QString version;
    qint64 serial = 0;
    ReadSystemRow(&version, &serial);
    DatabaseVersion = version;

    // A serial at or above kRefusedDatabaseSerial refuses this client, whatever the version text
    // says.
    if (serial >= kRefusedDatabaseSerial) {
        messageBox(DialogRequest::Error, QStringLiteral("警告"), QStringLiteral("该软件版本太低，已不能使用。请更换新版本。"),
                   QMessageBox::Ok, QMessageBox::Ok);
        endProgram();
        return false;
    }
    const QString trimmed = version.trimmed();
    // On a version text mismatch, a test build (csbb Y) is let through and the two listed older
    // versions are allowed with csbb marked Z. Any other mismatch is logged, shown and ends the
    // program.
    if (trimmed != kClientVersion) {
        if (LoginIni.csbb == QLatin1String("Y"))
            return true; // a test build works on any database
        if (trimmed == QStringLiteral("3.0版") || trimmed == QStringLiteral("3.1版")) {
            LoginIni.csbb = QStringLiteral("Z"); // an uncontrolled version: About says so
            return true;
        }
        const QStringList lines{QStringLiteral("该软件版本和数据库不一致，请找系统管理员解决。"),
                                QStringLiteral("数据库版本号:") + version,
                                QStringLiteral("应用程序版本号:") + kClientVersion,
                                QStringLiteral("申请编号：") + kReleaseApplicationNo,
                                QStringLiteral("测试信息：") + kReleaseTestInfo,
                                QStringLiteral("其他信息：") + kReleaseDateTime};
        // Kept in the workstation folder for the administrator.
        QFile log(QDir(workstationDir()).filePath(QStringLiteral("error")
                                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
                                           + QStringLiteral(".log")));
        // A log that cannot be opened is skipped, and the message box still appears. The timestamp
        // in the name gives each refusal its own file.
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            log.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        messageBox(DialogRequest::Error, QStringLiteral("警告"), lines.join(QLatin1Char('\n')), QMessageBox::Ok,
                   QMessageBox::Ok);
        endProgram();
        return false;
    }
    // When the versions match, a Y in csbb becomes N.
    if (LoginIni.csbb == QLatin1String("Y"))
        LoginIni.csbb = QStringLiteral("N");
    return true;
}

void TfrmLogin::ApplyCardReaderSettings()
{
    // One reader is set up per listed port. The current port defaults to 1 and the current type to
    // the first listed, or empty when there are no ports or types.
    CardReaderSettings s;
    s.ports = ParseComPorts(LoginIni.ickCom);
    s.readerCount = int(s.ports.size());
    s.readerTypes = ParseReaderTypes(LoginIni.ickIckj);
    s.kindLists = ParseCardKindGroups(frmDB()->DBHis(), LoginIni.ickBrkl);
    s.kindGroups = ParsePatientCardTypes(LoginIni.ickBrkl);
    s.currentPort = s.ports.value(0, 1);
    s.currentReaderType = s.readerTypes.value(0);

    const QString korv = QStringLiteral("KORV-750");
    // With more than one reader and KORV-750 listed first, the first reader becomes MW-CPU and the
    // ini text is rewritten. For example, "KORV-750;X;" becomes "MW-CPU;X;".
    if (s.readerCount > 1 && s.readerTypes.value(0).trimmed() == korv) {
        s.readerTypes[0] = QStringLiteral("MW-CPU");
        s.currentReaderType = s.readerTypes[0];
        LoginIni.ickIckj = QStringLiteral("MW-CPU;") + s.readerTypes.value(1).trimmed() + QLatin1Char(';');
    }
    // This reader type reads one kind of card only.
    for (int i = 0; i < 2 && i < s.readerTypes.size() && i < s.kindLists.size(); ++i) {
        if (s.readerTypes[i].trimmed() != korv)
            continue;
        // For a KORV-750 among the first two readers, its kind list is cut to one kind plus END.
        // That kind is YB-VYYB or YB-CPUK when either is listed first, else YB-CPUK.
        const QString first = s.kindLists[i].value(0);
        const bool kept = first == QLatin1String("YB-VYYB") || first == QLatin1String("YB-CPUK");
        s.kindLists[i] = QStringList{kept ? first : QStringLiteral("YB-CPUK"), QStringLiteral("END")};
    }
    // The first reader's kinds are the accepted ones; with no kind lists, the list is empty.
    s.acceptedKinds = s.kindLists.value(0);
    CardSettings = s;
}

QString TfrmLogin::ReadSystemLoginMode()
{
    db::Query &q = frmDB()->qryCmd();
    q.prepare(QStringLiteral(" Select DLFS00 from XT_YYXT00 where XTDM00=:XTDM00"));
    q.bind(QStringLiteral("XTDM00"), SystemCode);
    q.exec();
    // With no row the mode is empty, which ChooseLoginMode treats as typed login.
    const QString mode = q.next() ? q.text(QStringLiteral("DLFS00")).trimmed() : QString();
    q.finish();
    return mode;
}

void TfrmLogin::ChooseLoginMode()
{
    const QString mode = ReadSystemLoginMode();

    QPalette userPalette = edtUser->palette();
    // Any mode other than "1" means typed login: the badge field is editable, OK is active, and
    // LoginMode keeps the raw mode text.
    if (mode != QLatin1String("1")) {
        LoginMode = mode;
        btnOK->setEnabled(true);
        edtUser->setReadOnly(false);
        userPalette.setColor(QPalette::Base, palette().color(QPalette::Base));
        edtUser->setPalette(userPalette);
        return;
    }
    // Mode "1" means card login: the badge field is read-only with the button colour, and OK waits
    // until a card has been read.
    LoginMode = QStringLiteral("IC");
    btnOK->setEnabled(false);
    edtUser->setReadOnly(true);
    ReadCardForLogin();
    userPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    edtUser->setPalette(userPalette);
    edtPasswd->setFocus();
}

// ---- Card login -----------------------------------------------------------------

void TfrmLogin::ReadCardForLogin()
{
    // Does nothing outside card login, so poll ticks have no effect in typed mode.
    if (LoginMode != QLatin1String("IC"))
        return;
    btnOK->setEnabled(false);
    // The poll is paused during the read and restarted on both outcomes.
    TimerCheckIC->stop();
    edtPasswd->setFocus();

    // A reader that finds no card stays silent: the poll asks every few seconds.
    CardUser card;
    if (!ReadValidCard(QStringLiteral("0"), &card, CardReadOptions{true})) {
        LoginMode = QStringLiteral("IC");
        TimerCheckIC->start();
        return;
    }
    // The card's user id is kept before the database check; the badge shown comes from the
    // employee row.
    CurrentUserId = card.userId;
    btnOK->setEnabled(true);
    TimerCheckIC->start();

    db::Query q(frmDB()->DBHis(),
                QStringLiteral(" Select t1.ICKMM0,Upper(t2.XKH000) XKH000 from IC_YHXX00 t1,BM_YGBM00 t2"
                               " where t1.ZT0000='1' and t1.YGBH00=t2.YGBH00 and t1.YGBH00=:YGBH00 and t2.CZBZ00='1'"));
    q.bind(QStringLiteral("YGBH00"), loginNumber(CurrentUserId));
    q.exec();
    // No active card record for an active employee shows the error. The restarted timer keeps
    // polling, but only while the badge field stays empty.
    if (!q.next()) {
        ShowError(QStringLiteral("该员工编号不存在！请输入正确的胸卡号以及密码"));
        edtUser->setFocus();
        return;
    }
    edtUser->setText(q.text(QStringLiteral("XKH000")));
    // A card without a password: the empty text is its password.
    m_cardPasswordEmpty = db::verifyPassword(q.text(QStringLiteral("ICKMM0")).trimmed(), QString());
    q.finish();
    edtUser->setFocus();
    edtPasswd->setFocus();
    if (m_deptListBadge != edtUser->text().trimmed().toUpper())
        edtUserExit();
    // A card without a password, for a user with one department, logs in at once without OK.
    if (cmbDept->count() == 1 && m_cardPasswordEmpty)
        btnOKClick();
}

void TfrmLogin::TimerCheckICTimer()
{
    // The poll reads only while the badge field is empty, so a badge already typed or read is not
    // replaced.
    if (!edtUser->text().trimmed().isEmpty())
        return;
    try {
        ReadCardForLogin();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

// ---- Departments ------------------------------------------------------------------

void TfrmLogin::edtUserExit()
{
    // An empty badge leaves the list as it is. Query errors go to the loop handler rather than
    // escaping the event filter.
    const QString badge = edtUser->text().trimmed();
    if (badge.isEmpty())
        return;
    try {
        buildDepartmentList(badge.toUpper());
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmLogin::buildDepartmentList(const QString &badge)
{
    // The statement is built up with one named bind per value; the badge bind is used in both
    // branches.
    QString sql = QStringLiteral(" Select BMMC00,BMBH00 from BM_BMBM00 where FLAG00='1' and ");
    QList<std::pair<QString, QVariant>> binds;
    binds.append({QStringLiteral("XKH000"), badge});
    if (!m_deptKinds.isEmpty()) {
        QStringList kinds;
        // Each character of m_deptKinds is one department kind, bound as :BMXZ0X, :BMXZ1X and so
        // on. For example, kinds "AB" give "BMXZ00 in (:BMXZ0X,:BMXZ1X)".
        for (int i = 0; i < m_deptKinds.size(); ++i) {
            const QString name = QStringLiteral("BMXZ%1X").arg(i);
            kinds << QLatin1Char(':') + name;
            binds.append({name, QString(m_deptKinds.at(i))});
        }
        sql += QStringLiteral(" BMXZ00 in (") + kinds.join(QLatin1Char(',')) + QLatin1Char(')');
        // A login department fixed in the ini narrows the list to that one number.
        if (!LoginIni.xzdlbm.trimmed().isEmpty()) {
            sql += QStringLiteral(" and BMBH00=:XZDLBM");
            binds.append({QStringLiteral("XZDLBM"), loginNumber(LoginIni.xzdlbm)});
        }
        sql += QStringLiteral(" and BMBH00 in (Select BMBH00 from VW_XT_YHBMQX where XTDM00=:XTDM00"
                              " and YGBH00 in (select YGBH00 from BM_YGBM00 where CZBZ00='1' and Upper(XKH000)=:XKH000))");
        binds.append({QStringLiteral("XTDM00"), SystemCode});
        const QString only = LoginIni.deptOnly.trimmed();
        // A deptOnly that is empty or "0" means no such restriction.
        if (!only.isEmpty() && only != QLatin1String("0")) {
            sql += QStringLiteral(" and BMBH00 =:DEPTONLY");
            binds.append({QStringLiteral("DEPTONLY"), loginNumber(only)});
        }
    } else {
        // A system without department kinds logs into the employee's own department.
        sql += QStringLiteral(" BMBH00 in (select BMBH00 from BM_YGBM00 where CZBZ00='1' and Upper(XKH000)=:XKH000)");
    }
    sql += QStringLiteral(" order by BH0000");

    db::Query &q = frmDB()->qryCmd();
    q.prepare(sql);
    for (const auto &b : binds)
        q.bind(b.first, b.second);
    q.exec();
    // The combo and m_deptNumbers are filled side by side, so a combo index is also the index of
    // its department number.
    cmbDept->clear();
    m_deptNumbers.clear();
    while (q.next()) {
        cmbDept->addItem(q.text(QStringLiteral("BMMC00")));
        m_deptNumbers << loginNumberText(q.value(QStringLiteral("BMBH00")));
    }
    q.finish();
    if (cmbDept->count() > 0) {
        // The preferred department is selected when it is listed; otherwise the first entry is.
        const int preferred = cmbDept->findText(PreferredDepartment());
        cmbDept->setCurrentIndex(PreferredDepartment().isEmpty() || preferred < 0 ? 0 : preferred);
    }
    // Remembers which badge the list belongs to, so the Return handler, ReadCardForLogin and runOK
    // rebuild it only for a different badge.
    m_deptListBadge = badge;
}

bool TfrmLogin::IsDeptValid() const
{
    const int index = cmbDept->currentIndex();
    // Valid when the current index has a department number and the shown text is one of the items;
    // an empty list is never valid.
    return index >= 0 && index < m_deptNumbers.size() && cmbDept->findText(cmbDept->currentText()) >= 0;
}

bool TfrmLogin::UserHasSystemRight(const QString &badge)
{
    db::Query &q = frmDB()->qryCmd();
    q.prepare(QStringLiteral(" Select XTDM00 from XT_ZBQX00 where XTDM00=:XTDM00 and ZBDM00 in ("
                             " Select ZBDM00 from VW_XT_YHZB00 where YGBH00 in (select YGBH00 "
                             " from BM_YGBM00 where CZBZ00='1' and Upper(XKH000)=:XKH000))"));
    // Granted when any group of the active employee with this badge holds a right row for
    // SystemCode.
    q.bindAll({{QStringLiteral("XTDM00"), SystemCode}, {QStringLiteral("XKH000"), badge}});
    q.exec();
    const bool granted = q.next();
    q.finish();
    return granted;
}

// ---- OK -------------------------------------------------------------------------

void TfrmLogin::btnOKClick()
{
    // A statement that fails (a lost connection) is reported as the message
    // loop reports it; the dialog stays open.
    try {
        runOK();
    } catch (...) {
        HandleLoopException(std::current_exception());
    }
}

void TfrmLogin::runOK()
{
    // Cleared first, so every early return leaves the login unsuccessful.
    LoginSucceeded = false;
    const QString typed = edtUser->text().trimmed();
    if (typed.isEmpty()) {
        ShowError(QStringLiteral("请输入用户名（胸卡号）！"));
        return;
    }
    const QString badge = typed.toUpper();
    // OK reached without leaving the user field (a click straight from it).
    if (m_deptListBadge != badge)
        buildDepartmentList(badge);
    if (!IsDeptValid()) {
        ShowError(QStringLiteral(" 请选择正确的部门！"));
        return;
    }
    if (!UserHasSystemRight(badge)) {
        ShowError(QStringLiteral("该员工无权操作该系统！"));
        return;
    }

    // Attempts count only after the badge, department and right checks have passed. The third
    // failed badge or password lookup ends the program.
    ++m_attempts;
    LoginPassword = edtPasswd->text().trimmed();
    LoginBadgeNo = badge;
    const bool card = LoginMode == QLatin1String("IC");

    db::Query &q = frmDB()->qryGeneral();
    // The card query also yields ICKMM0, the card password, which is checked instead of DLMM00.
    if (card) {
        // The badge compares upper-cased on both sides, as with a typed login.
        q.prepare(QStringLiteral(" Select a.*,b.ICKMM0 from BM_YGBM00 a,IC_YHXX00 b where b.ZT0000='1'"
                                 " and a.YGBH00=b.YGBH00 and Upper(a.XKH000)=:XKH000 and a.CZBZ00='1'"));
    } else {
        q.prepare(QStringLiteral(" Select * from BM_YGBM00 where UPPER(XKH000)=:XKH000 and CZBZ00='1'"));
    }
    q.bind(QStringLiteral("XKH000"), LoginBadgeNo);
    q.exec();
    const bool found = q.next();
    const QVariantMap employee = found ? rowOf(q) : QVariantMap();
    q.finish();

    if (!found) {
        if (m_attempts >= 3) {
            ShowError(QStringLiteral("三次登录不成功,退出系统!"));
            endProgram();
            return;
        }
        ShowError(QStringLiteral("      无此用户      "));
        edtUser->setFocus();
        edtUser->selectAll();
        return;
    }
    const QString stored = employee.value(card ? QStringLiteral("ICKMM0") : QStringLiteral("DLMM00")).toString().trimmed();
    // The stored text is a hash that verifyPassword compares with the typed password.
    const bool passwordRight = db::verifyPassword(stored, LoginPassword);
    // The typed password is needed for this check only: it is not kept for
    // the session.
    LoginPassword.fill(QChar(0));
    LoginPassword.clear();
    if (passwordRight)
        edtPasswd->clear();
    // The first two wrong passwords keep the dialog open; the third ends the program.
    if (!passwordRight) {
        if (m_attempts < 3) {
            ShowError(QStringLiteral("密码错误!"));
            edtPasswd->setFocus();
            return;
        }
        ShowError(QStringLiteral("三次登录不成功,退出系统!"));
        endProgram();
        return;
    }
    // The ini's super-user badge is refused after a right password. The attempt still counts
    // toward the three.
    if (!LoginIni.superUser.trimmed().isEmpty() && badge == LoginIni.superUser.trimmed().toUpper()) {
        ShowError(QStringLiteral("该系统不能以\"超级用户\"的身份登录！"));
        return;
    }
    SetSessionValues(employee);
    // The voice and display program learns who works at this workstation.
    VoiceShowRequest(QStringLiteral("0"), QString());
    BeforeMachineRights();
    // A refusal of machine rights leaves the dialog open, and LoginSucceeded stays false.
    if (!CheckMachineRights())
        return;
    LoginSucceeded = true;
    // m_loggedIn lets reject() close without asking. The poll stops before the login log is
    // written.
    m_loggedIn = true;
    TimerCheckIC->stop();
    WriteLoginLog();
    AfterLoginLog();
    finish(QDialog::Accepted);
}

void TfrmLogin::SetSessionValues(const QVariantMap &employee)
{
    CurrentUserName = employee.value(QStringLiteral("ZWXM00")).toString();
    CurrentUserId = loginNumberText(employee.value(QStringLiteral("YGBH00")));
    CurrentBadgeNo = employee.value(QStringLiteral("XKH000")).toString();

    // The department is taken from the shown text; a text that is not among the items falls back
    // to the first entry.
    int index = cmbDept->findText(cmbDept->currentText());
    if (index < 0)
        index = 0;
    CurrentWardName = cmbDept->itemText(index).trimmed();
    CurrentWardId = m_deptNumbers.value(index);
    ReadHospitalValues();
}

void TfrmLogin::ReadHospitalValues()
{
    db::Query &q = frmDB()->qryCmd();
    // Rows with flag00 "1" sort before "0", so the first row read is a flag-1 row whenever one
    // exists.
    q.prepare(QStringLiteral(" Select * From XT_YYXX00 where flag00 in ('0','1') order by flag00 desc"));
    q.exec();
    if (q.next()) {
        HospitalName = q.text(QStringLiteral("YYQC00"));
        HospitalId = q.text(QStringLiteral("YYID00"));
        HospitalShortName = q.text(QStringLiteral("YYJC00"));
    } else {
        HospitalName = QStringLiteral("Lorvath省医院管理系统");
        HospitalShortName = HospitalName;
        HospitalId = QStringLiteral("990001");
    }
    q.finish();
}

} // namespace ward
