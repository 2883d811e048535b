// Everything the knowledge files' tests share, for a test that uses most of
// it: the recording screen, the texts shown, files on disk, the fault layer,
// generated tables, and saving and loading that remember nothing.
#pragma once

#include "tests/disk_files.h"
#include "tests/faulty_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"
