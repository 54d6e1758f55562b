#include "Commands.h"

#include <ostream>

int RunRender(const Arguments &, std::ostream &, std::ostream &err)
{
    err << "quadralis-cli render: not built yet\n";
    return 2;
}
