#pragma once
namespace shop {
struct Weight
{
    int grams = 0;
};
} // namespace shop
