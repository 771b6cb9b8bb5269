#pragma once
// A demo installation that make-demo.sh makes from this build's programs,
// in a folder of the test's, with the caller's own settings folder
// somewhere else (as a batch file run by cron or by hand has it), and the
// simulator's own book of sales to hold what the programs stored against.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <map>
#include <utility>

namespace ulvotest {

// Cents by department of the sales the simulator booked on the scales of a
// family ("vendita 7 bilancia=3 famiglia=KL reparto=0 ... valore=350 ..."),
// of the sales numbered after the first sales.
inline std::map<int, qint64> BookedCents(const QString &dump, QLatin1String family, qint64 after = 0)
{
    std::map<int, qint64> cents;
    static const QRegularExpression sale(QStringLiteral(R"(^vendita (\d+) )"));
    static const QRegularExpression department(QStringLiteral(R"( reparto=(\d+) )"));
    static const QRegularExpression value(QStringLiteral(R"( valore=(-?\d+) )"));
    for (const QString &line : dump.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch number = sale.match(line);
        if (!number.hasMatch() || number.captured(1).toLongLong() <= after
            || !line.contains(QStringLiteral(" famiglia=%1 ").arg(family)))
            continue;
        cents[department.match(line).captured(1).toInt()] += value.match(line).captured(1).toLongLong();
    }
    return cents;
}

// The number of the last sale the simulator booked, 0 for none.
inline qint64 LastSale(const QString &dump)
{
    static const QRegularExpression sale(QStringLiteral(R"(^vendita (\d+) )"), QRegularExpression::MultilineOption);
    qint64 last = 0;
    for (auto it = sale.globalMatch(dump); it.hasNext();)
        last = std::max(last, it.next().captured(1).toLongLong());
    return last;
}

class DemoInstallation
{
public:
    // Makes the demo in folder/demo; made() says how it went.
    explicit DemoInstallation(const QString &folder)
        : m_folder(folder)
        , m_env(QProcessEnvironment::systemEnvironment())
    {
        QDir(folder).mkpath(QStringLiteral("home"));
        QDir(folder).mkpath(QStringLiteral("altrove"));
        // The demo's settings are not where the caller's environment points.
        m_env.insert(QStringLiteral("HOME"), QDir(folder).filePath(QStringLiteral("home")));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder).filePath(QStringLiteral("altrove")));
        m_env.remove(QStringLiteral("DISPLAY"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.insert(QStringLiteral("ULVO_BIN_DIR"), QStringLiteral(ULVO_BIN_DIR));
        m_made = bash(QStringLiteral("bash '" ULVO_SOURCE_DIR "/scripts/make-demo.sh' demo"));
    }

    const std::pair<int, QString> &made() const { return m_made; }
    // Runs script with bash in the folder that holds demo/: status and
    // output (standard error after standard output).
    std::pair<int, QString> bash(const QString &script) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.setWorkingDirectory(m_folder);
        p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script});
        if (!p.waitForFinished(600000)) {
            p.kill();
            p.waitForFinished();
            return {-1, QStringLiteral("did not end")};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }
    // A night's work as the README shows it: the demo's products imported
    // and sent to the scales, sales booked on them, the day closed.
    std::pair<int, QString> nightsWork(int sales) const
    {
        return bash(QStringLiteral("cd demo/Ulvo95 && ./scambo /C DEMO /T KL /F Import/prodotti.txt /S SI /L SI "
                                   "&& ../Rq740/Vx_Relay --book-sales %1 ../Rq740 && ./scambo /A CHIUSURA_GIORNATA /L SI")
                        .arg(sales));
    }
    // A file of the demo, by its path below demo/.
    QString path(const QString &relative) const { return QDir(m_folder).filePath(QStringLiteral("demo/") + relative); }
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
    QProcessEnvironment m_env;
    std::pair<int, QString> m_made;
};

} // namespace ulvotest
