#pragma once
// The values an editor shows, copied: what a window hands to another one
// (the base product a customer variant starts from) as a value, never by
// the other window reading its inputs. It answers the rules like the editor
// it was copied from; switching an input only changes its value.
#include "ulvo95/products/plueditor.h"

#include <QHash>
#include <QTextDocument>

#include <array>
#include <memory>
#include <span>

namespace ulvo::products {

class PluValues : public PluEditor
{
public:
    static constexpr int kLines = 4;

    PluValues();
    // The boxes, lists, options and text lines given, as editor shows them.
    PluValues(PluEditor &editor, std::span<const int> boxes, std::span<const int> lists, std::span<const int> options,
              int lines);
    PluValues(const PluValues &other);
    PluValues &operator=(const PluValues &other);
    ~PluValues() override;

    QString boxText(int b) const override { return m_boxes.value(b); }
    void setBoxText(int b, const QString &text) override { m_boxes[b] = text; }
    void setBoxEnabled(int, bool) override {}
    void focusBox(int) override {}
    QString listValue(int l) const override { return m_lists.value(l, QStringLiteral("0")); }
    void setListValue(int l, const QString &code) override { m_lists[l] = code; }
    bool option(int index) const override { return m_options.value(index); }
    void setOption(int index, bool on) override { m_options[index] = on; }
    void setOptionAvailable(int, bool) override {}
    QTextDocument &textLine(int line) override { return *m_lines.at(std::size_t(line)); }
    void setTextFormat(double, Qt::Alignment) override {}
    void EnableField(Input input, bool on) override;
    void MarkChanged() override {}
    int currentCode() const override { return m_code; }
    void showStored(int) override {}

    // The stored row's code the values were copied from (0: none).
    void setCurrentCode(int code) { m_code = code; }

private:
    QHash<int, QString> m_boxes;
    QHash<int, QString> m_lists;
    QHash<int, bool> m_options;
    std::array<std::unique_ptr<QTextDocument>, kLines> m_lines;
    int m_code = 0;
};

} // namespace ulvo::products
