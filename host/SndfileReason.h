#pragma once

#include <sndfile.h>

#include <string>

/** libsndfile's reason for the last failure on `file`, to follow our own words: "System error : File too
    large." reads "File too large", "Error : flac decoder lost sync." reads "flac decoder lost sync". */
std::string SndfileReason(SNDFILE* file);
