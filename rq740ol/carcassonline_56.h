#pragma once
#include "rq740ol/singleorder.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace rq740ol {

// Record 56: the Preset carcasses of one store department, numbers 1 to 99.
// VELDRA "Com-File\CommandVEL.056", header |56|,|department|; T422 "Com-File\CommandT422.056",
// header |T56|,|department|; format "CSV LEADING CMDinHEADER 1 2"; department 0 is 900 for
// both families. The KL family takes no Preset carcasses.
// | #     | field           | written                                               | empty slot n |
// |-------|-----------------|-------------------------------------------------------|--------------|
// | 1     | identifier      | at least two digits                                   | n            |
// | 2     | carcass number  | the text                                              | empty        |
// | 3-12  | text lines 1-10 | ESC "<F" font ">" and the text; the text alone without font | empty  |
// | 13    | weight limit    | rounded to a whole number                             | 0            |
// | 14-16 | slaughter date  | year, month, day, two digits each (none: 10, 12, 31) | 10, 12, 31   |
// | 17    | constant        | 0                                                     | 0            |
// VELDRA writes every slot 1 to 99, fields 1-17. T422 writes fields 1-12 of the
// slots that hold a carcass number, each line ended by a comma.
class CarcassOnLine_56 : public SingleOrder
{
public:
    CarcassOnLine_56();

    void Id(int value);
    void NumCarcassa(const QString &value);
    void NumLotto(const QString &value);  // kept, never sent
    void Text_1(const QString &a, const QString &b);
    void Text_2(const QString &a, const QString &b);
    void Text_3(const QString &a, const QString &b);
    void Text_4(const QString &a, const QString &b);
    void Text_5(const QString &a, const QString &b);
    void Text_6(const QString &a, const QString &b);
    void Text_7(const QString &a, const QString &b);
    void Text_8(const QString &a, const QString &b);
    void Text_9(const QString &a, const QString &b);
    void Text_10(const QString &a, const QString &b);
    void WeightLimit(double value);
    // A date written day/month/year; empty or 01/01/2000 means none. Anything
    // else is an error and leaves the date as it was.
    void SlaughterDate(const QString &value);
    void Add();
    void Update();
    void OpenCarcass(int iRep);
    void SendCarcass();
    void SendCarcassVELDRA();
    void SendCarcassT422();

private:
    static constexpr int kTextLines = 10;
    static constexpr int kSlots = 100;

    struct Carcass
    {
        QString id;
        QString number;
        QString lot;
        std::array<QString, kTextLines> lines;
        QString weight;
        std::array<QString, 3> date;  // year, month, day
    };

    static Carcass Empty(int slot);
    static QStringList Leading(const Carcass &carcass);  // identifier, number, the ten lines
    const Carcass &Slot(int slot) const;
    void Text(int line, const QString &a, const QString &b);

    Carcass m_current;
    int m_slot = 0;
    std::optional<int> m_department;
    std::optional<std::array<Carcass, kSlots>> m_slots;
};

} // namespace rq740ol
