#include "konzol-check/dialogues.hpp"

#include "console/console.hpp"
#include "console/host.hpp"

#include <cstddef>
#include <string>
#include <utility>

// Each program's source, in its namespace; what it includes is included
// above, and so stays outside.
namespace evenread {
#include "evenread/main.cpp"
}
namespace tripleread {
#include "tripleread/main.cpp"
}
namespace posdivread {
#include "posdivread/main.cpp"
}
namespace divread {
#include "divread/main.cpp"
}
namespace backlist {
#include "backlist/main.cpp"
}
namespace bargain {
#include "bargain/main.cpp"
}
namespace yearday {
#include "yearday/main.cpp"
}
namespace charhits {
#include "charhits/main.cpp"
}
namespace wordlines {
#include "wordlines/main.cpp"
}

void dialogues::restart()
{
    bargain::ar = 0;
    bargain::akc = 0;
    console::host::restart();
}
