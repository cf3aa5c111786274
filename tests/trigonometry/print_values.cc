// Prints the sine and cosine of every number read from standard input, for
// the check against a high-precision reference (check_reference.py).
//
// Each line in is one number in C99 hexadecimal form (0x1.8p+1); each line
// out is the number, its sine and its cosine in the same form, blank
// separated.
#include <cstdio>
#include <cstdlib>

#include "base/trigonometry.h"

int main() {
  char line[128];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const double x = std::strtod(line, nullptr);
    std::printf("%a %a %a\n", x, diadim::CorrectlyRoundedSine(x),
                diadim::CorrectlyRoundedCosine(x));
  }
  return std::ferror(stdin) != 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
