/*
 * Converts link and configuration types to their text codes and back. Each enum has one table that
 * serves both directions through textOf() and valueOf(), so a new value needs just one new row
 * there.
 */
#include "ulvo95/core/enums.h"

#include <array>
#include <utility>

namespace ulvo {

namespace {

constexpr std::array<std::pair<LinkType, const char *>, 4> kLinkTypes{{
    {LinkType::Serial, "SER"},
    {LinkType::Tcp, "TCP"},
    {LinkType::Udp, "UDP"},
    {LinkType::Modem, "MDM"},
}};

constexpr std::array<std::pair<ConfigTypeCode, const char *>, 6> kConfigTypes{{
    {ConfigTypeCode::KL, "KL"},
    {ConfigTypeCode::T422, "T422"},
    {ConfigTypeCode::R, "R"},
    {ConfigTypeCode::ZT, "ZT"},
    {ConfigTypeCode::RW, "RW"},
    {ConfigTypeCode::All, "*"},
}};

// A value absent from the table gives a null QString, not an error.
template <typename E, std::size_t N>
QString textOf(const std::array<std::pair<E, const char *>, N> &table, E value)
{
    for (const auto &[v, text] : table) {
        if (v == value)
            return QString::fromLatin1(text);
    }
    return QString();
}

// The match is exact and case-sensitive: "TCP" gives LinkType::Tcp, "tcp" gives nullopt.
template <typename E, std::size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, const char *>, N> &table, const QString &text)
{
    for (const auto &[v, t] : table) {
        if (text == QLatin1String(t))
            return v;
    }
    return std::nullopt;
}

} // namespace

QString linkTypeCode(LinkType type)
{
    return textOf(kLinkTypes, type);
}

std::optional<LinkType> linkTypeFromCode(const QString &code)
{
    return valueOf(kLinkTypes, code);
}

QString configTypeText(ConfigTypeCode code)
{
    return textOf(kConfigTypes, code);
}

std::optional<ConfigTypeCode> configTypeFromText(const QString &text)
{
    return valueOf(kConfigTypes, text);
}

// Never fails: "T422" gives T422 and "*" gives All, while unknown text such as "zt" falls back to
// KL.
ConfigTypeCode configTypeOrKl(const QString &text)
{
    return configTypeFromText(text).value_or(ConfigTypeCode::KL);
}

} // namespace ulvo
