// Must not compile with the rules' compile line: the rules know nothing of the window above them.
#include "rules/world.h"
#include "presentation/layered_image.h"
