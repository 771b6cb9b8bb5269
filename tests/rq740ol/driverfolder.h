#pragma once
// A driver folder of its own for each test: "Com-File", "Rec-File", the
// stand-in driver's programs linked in, and the library's environment
// pointed at it (TransColl off, a time-out that fails a stuck test fast).
#include "rq740ol/rq740environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <ostream>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace rq740ol::test {

class DriverFolder
{
public:
    enum Programs { WithPrograms, WithoutPrograms };

    explicit DriverFolder(Programs programs = WithPrograms)
    {
        QDir dir(m_dir.path());
        dir.mkdir(QStringLiteral("Com-File"));
        dir.mkdir(QStringLiteral("Rec-File"));
        dir.mkdir(QStringLiteral("prg"));
        if (programs == WithPrograms) {
            for (const char *program : {"Vx_Relay", "Vx_Open", "Vx_Close"})
                link(QString::fromLatin1(program));
        }
        Rq740Environment().SetEnvironment(m_dir.path(), path(QStringLiteral("prg")));
        Rq740Environment::SetDriverTimeout(std::chrono::seconds(60));
    }

    ~DriverFolder()
    {
        Rq740Environment::SetDriverTimeout(std::nullopt);
        Rq740Environment::TransColl(false);
    }

    DriverFolder(const DriverFolder &) = delete;
    DriverFolder &operator=(const DriverFolder &) = delete;

    void link(const QString &program) const
    {
        QFile::link(QStringLiteral(ULVO_BIN_DIR "/") + program, path(program));
    }

    QString root() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    bool exists(const QString &name) const { return QFile::exists(path(name)); }

    // Puts script in the stand-in driver's place. The program may be a link
    // to the stand-in: it is replaced, never written through.
    void replaceDriver(const QByteArray &script) const
    {
        const QString relay = path(QStringLiteral("Vx_Relay"));
        QFile::remove(relay);
        write(QStringLiteral("Vx_Relay"), script);
        QFile::setPermissions(relay, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A stand-in driver for a folder WithoutPrograms: each run writes status
    // as "Status.Log" and, when given, result as the file resultFile.
    void answer(const QByteArray &status, const QString &resultFile = QString(),
                const QByteArray &result = QByteArray()) const
    {
        write(QStringLiteral("status.answer"), status);
        QByteArray script = "#!/bin/sh\ncp status.answer Status.Log\n";
        if (!resultFile.isEmpty()) {
            write(QStringLiteral("result.answer"), result);
            script += "cp result.answer " + resultFile.toUtf8() + "\n";
        }
        replaceDriver(script);
    }

    // What the simulated scales hold, as Vx_Relay --dump prints it.
    QStringList dump() const
    {
        QProcess relay;
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"), {QStringLiteral("--dump"), m_dir.path()});
        relay.waitForFinished(-1);
        const QString out = QString::fromUtf8(relay.readAllStandardOutput());
        // A dump cut short would read as scales holding less than they do.
        EXPECT_TRUE(relay.exitStatus() == QProcess::NormalExit && relay.exitCode() == 0) << out.toStdString();
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Every sale the simulator booked, as "--dump" prints it ("vendita 7
    // bilancia=3 famiglia=KL ..."): its fields by name.
    std::vector<QMap<QString, QString>> sales() const
    {
        std::vector<QMap<QString, QString>> sales;
        for (const QString &line : dump()) {
            if (!line.startsWith(QLatin1String("vendita ")))
                continue;
            QMap<QString, QString> sale;
            sale.insert(QStringLiteral("id"), line.section(QLatin1Char(' '), 1, 1));
            for (const QString &word : line.split(QLatin1Char(' '))) {
                const qsizetype at = word.indexOf(QLatin1Char('='));
                if (at > 0)
                    sale.insert(word.left(at), word.mid(at + 1));
            }
            sales.push_back(sale);
        }
        return sales;
    }

    // The programs in the order they ran, from the companions' log.
    QStringList companions() const
    {
        QStringList names;
        if (!exists(QStringLiteral("companions.log")))
            return names;
        const QString text = QString::fromUtf8(read(QStringLiteral("companions.log")));
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            names.append(line.section(QLatin1Char(' '), 0, 0));
        return names;
    }

private:
    QTemporaryDir m_dir;
};

// The result triple of a record object, kept to be checked once it is gone.
struct Verdict
{
    bool isError;
    QString message;
};

template <class Record>
Verdict VerdictOf(const Record &record)
{
    return Verdict{record.IsError(), record.MessageLog()};
}

// An expected file of the tests' data folder ("network/kl_serial.ctl").
inline QByteArray ExpectedFile(const QString &path)
{
    QFile expected(QStringLiteral(ULVO_TEST_DATA "/") + path);
    return expected.open(QIODevice::ReadOnly) ? expected.readAll() : QByteArray("<no expected file>");
}

} // namespace rq740ol::test
