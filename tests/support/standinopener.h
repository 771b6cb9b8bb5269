#pragma once
// A stand-in for the desktop's opener ("xdg-open"): a shell script of the
// test's own in a folder that PATH leads to while the object lives.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace test {

class StandInOpener
{
public:
    enum class Path { First, Alone };

    // Alone: no other opener can be found, as on a desktop without one.
    StandInOpener(const QString &folder, Path path = Path::First)
        : m_folder(folder)
        , m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", path == Path::Alone ? QFile::encodeName(folder) : QFile::encodeName(folder) + ':' + m_saved);
    }
    ~StandInOpener() { qputenv("PATH", m_saved); }
    StandInOpener(const StandInOpener &) = delete;
    StandInOpener &operator=(const StandInOpener &) = delete;

    QString program() const { return QDir(m_folder).filePath(QStringLiteral("xdg-open")); }

    // The opener's body after "#!/bin/sh"; "$1" is what it is given.
    void write(const QByteArray &body) const
    {
        QFile file(program());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << program().toStdString();
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

private:
    QString m_folder;
    QByteArray m_saved;
};

} // namespace test
