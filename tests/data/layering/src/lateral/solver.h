#pragma once
#include "frame/records.h"
#include "gtest/gtest.h"
#include "quorl.h"
