#pragma once
// Numbers joined into texts: a leading blank when not negative, a minus sign
// otherwise ("STR$"). Numbers written by themselves in a line of the state
// dump, the run-time line or kelvor.que also get one trailing blank.
#include <string>

namespace common {

std::string NumberText(long long n);   // " 5", "-5"
std::string NumberField(long long n);  // " 5 ", "-5 "
// A number with a fractional part in the same form (" 6.22", " .5").
std::string NumberText(double n);
std::string NumberField(double n);

}  // namespace common
