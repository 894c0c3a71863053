#include "QXAppScreens.h"
