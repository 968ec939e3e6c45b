#pragma once
// The fixed lines of a registration file, shared by its writer and its reader. The organisers
// read these files by eye and older copies of the program read them back, so every literal
// stays as it has always been written, typing slips included.
#include "ui_frolma.h"

#include <array>

namespace regformat {

inline constexpr char Separator[] = "---";
inline constexpr char LineEnd[] = "\r\n";

struct CheckLine
{
    TCheckBox* Ui::TFrOLMA::*box;
    const char* checked;
    const char* unchecked;
};

inline constexpr std::array<CheckLine, 2> Contributions{{
    {&Ui::TFrOLMA::CBPoster, "Poster: Yes", "Poster: No"},
    {&Ui::TFrOLMA::CBSpeach, "Oral Speach: Yes", "Oral Speach: No"},
}};

// In file order, which puts Environmental Chemistry before Sonochemistry.
inline constexpr std::array<CheckLine, 8> Fields{{
    {&Ui::TFrOLMA::CBRadiatChem, "Radation Chemistry", ""},
    {&Ui::TFrOLMA::CBRadiatPhys, "Radiation Physics", ""},
    {&Ui::TFrOLMA::CBRadiatBio, "Radiation Biology", ""},
    {&Ui::TFrOLMA::CBRadicalChem, "Radical Chemistry", ""},
    {&Ui::TFrOLMA::CBPhotoChem, "Photochemistry", ""},
    {&Ui::TFrOLMA::CBLifeScience, "Life Science", ""},
    {&Ui::TFrOLMA::CBEnvChem, "Environmental Chemistry", ""},
    {&Ui::TFrOLMA::CBSonoChem, "Sonochemistry", ""},
}};

inline constexpr CheckLine AccompanyingPerson{&Ui::TFrOLMA::CBAccNonP, "Yes", "No"};

struct RoomLine
{
    TRadioButton* Ui::TFrOLMA::*option;
    const char* name;
};

inline constexpr std::array<RoomLine, 3> Rooms{{
    {&Ui::TFrOLMA::RBSingleOcc, "Single"},
    {&Ui::TFrOLMA::RBDoubleOcc, "Double"},
    {&Ui::TFrOLMA::RBSeniorOcc, "Senior"},
}};

} // namespace regformat
