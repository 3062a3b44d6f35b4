// Templates of the probe dialog the framework tests run.
#pragma once

#define IDD_PROBE 900
#define IDC_PROBE_RADIO_A 901
#define IDC_PROBE_CHECK 902
#define IDC_PROBE_RADIO_B 903
#define IDC_PROBE_RADIO_C 904
#define IDC_PROBE_EDIT 905
#define IDC_PROBE_RADIO_D 906
#define IDC_PROBE_RADIO_E 907
#define IDC_PROBE_ABSENT 999
