#pragma once
#include "platform/CardReader.h"

#include <QList>
#include <QString>

namespace testsupport {

// A card reader that gives what the test sets, and records each read. Install
// it with `TestCardReader::Scope`, which puts the previous reader back.
class TestCardReader : public platform::CardReader {
public:
    struct Call {
        QString mode;
        int port = 0;
        QString readerType;
        QString cardKind;
    };

    // The card in the reader; `code` 0 = readable.
    int code = platform::kCardNotFound;
    QString cardNumber;
    QString innerNumber;
    QString errorText = QStringLiteral("未发现卡片");
    QList<Call> calls;

    void insertCard(const QString &number, const QString &inner)
    {
        code = 0;
        cardNumber = number;
        innerNumber = inner;
    }
    void removeCard() { code = platform::kCardNotFound; cardNumber.clear(); innerNumber.clear(); }

    platform::CardReadResult read(const QString &mode, int port, const QString &readerType,
                                  const QString &cardKind) override;
    QString errorString(int code, const QString &readerType, const QString &cardKind) override;

    // Installs a TestCardReader for the life of the scope.
    class Scope {
    public:
        Scope();
        ~Scope();
        TestCardReader &reader() { return *m_reader; }

    private:
        TestCardReader *m_reader;
        std::unique_ptr<platform::CardReader> m_previous;
    };
};

} // namespace testsupport
