#pragma once
// Text boxes for tests: blocks of runs with their font, size and bold.
#include <QFont>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace testing_support {

struct Run
{
    QString text;
    QString family;
    double size;
    bool bold;
};

struct Block
{
    Qt::Alignment align;
    std::vector<Run> runs; // a run without text sets the properties of the block's mark
};

inline void buildDocument(QTextDocument &document, const std::vector<Block> &blocks)
{
    QTextCursor cursor(&document);
    bool first = true;
    for (const Block &b : blocks) {
        QTextBlockFormat bf;
        bf.setAlignment(b.align);
        if (!first)
            cursor.insertBlock();
        cursor.setBlockFormat(bf);
        first = false;
        for (const Run &r : b.runs) {
            QTextCharFormat cf;
            cf.setFontFamilies({r.family});
            cf.setFontPointSize(r.size);
            cf.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            if (r.text.isEmpty())
                cursor.setBlockCharFormat(cf);
            else
                cursor.insertText(r.text, cf);
        }
    }
}

} // namespace testing_support
