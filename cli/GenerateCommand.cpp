#include "Commands.h"

#include <ostream>

int RunGenerate(const Arguments &, std::ostream &, std::ostream &err)
{
    err << "quadralis-cli generate: not built yet\n";
    return 2;
}
