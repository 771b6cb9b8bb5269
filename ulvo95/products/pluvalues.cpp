/*
 * Keeps a detached copy of an editor's values, with plain values in hashes by control index and
 * each text line in a document the object owns, so copying carries rich text over as RTF instead
 * of sharing pointers.
 */
#include "ulvo95/products/pluvalues.h"

#include "platform/richtext.h"

namespace ulvo::products {

PluValues::PluValues()
{
    // Every line gets a document, even one the source editor does not fill, because textLine
    // dereferences it untested.
    for (auto &line : m_lines)
        line = std::make_unique<QTextDocument>();
}

PluValues::PluValues(PluEditor &editor, std::span<const int> boxes, std::span<const int> lists,
                     std::span<const int> options, int lines)
    : PluValues()
{
    for (const int b : boxes)
        m_boxes.insert(b, editor.boxText(b));
    for (const int l : lists)
        m_lists.insert(l, editor.listValue(l));
    for (const int o : options)
        m_options.insert(o, editor.option(o));
    // Lines past kLines are ignored: a count of 6 copies indexes 0 to 3.
    for (int i = 0; i < lines && i < kLines; ++i)
        platform::RichText::fromRtf(platform::RichText::toRtf(editor.textLine(i)), *m_lines.at(std::size_t(i)));
    m_code = editor.currentCode();
}

PluValues::PluValues(const PluValues &other)
    : PluValues()
{
    *this = other;
}

PluValues &PluValues::operator=(const PluValues &other)
{
    if (this == &other)
        return *this;
    m_boxes = other.m_boxes;
    m_lists = other.m_lists;
    m_options = other.m_options;
    m_code = other.m_code;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        platform::RichText::fromRtf(platform::RichText::toRtf(*other.m_lines.at(i)), *m_lines.at(i));
    return *this;
}

PluValues::~PluValues() = default;

void PluValues::EnableField(Input input, bool on)
{
    // Switching on leaves the value alone, so a value zeroed by switching off does not come back.
    if (on)
        return;
    if (input.kind == Input::Kind::List)
        m_lists[input.index] = QStringLiteral("0");
    else
        m_boxes[input.index] = QStringLiteral("0");
}

} // namespace ulvo::products
