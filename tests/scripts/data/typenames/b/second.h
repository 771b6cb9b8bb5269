#pragma once
// The same full name as a/first.h: the two link only while no file includes both.
namespace shop {
class Weight
{
public:
    double kilograms() const;
};
} // namespace shop
