#pragma once
// Small profile, input and output files for the converter tests, in a
// temporary folder that disappears with the fixture.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

class ProfileFiles
{
public:
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // The lines joined with CR LF, each line ended.
    QString write(const QString &name, const QStringList &lines) const
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += line.toLatin1() + "\r\n";
        return writeBytes(name, bytes);
    }
    QString writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return path(name);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }

private:
    QTemporaryDir m_dir;
};

// Names a parameterised case after its name member.
struct CaseName
{
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param> &info) const
    {
        return info.param.name;
    }
};

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
