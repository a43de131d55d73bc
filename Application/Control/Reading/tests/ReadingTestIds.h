// Resource ids of the readings library's tests.
#pragma once

#define IDI_TEST_SYNC 301
#define IDI_TEST_ALARM 302
