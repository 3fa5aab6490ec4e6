/*
 * Strips libsndfile's leading label and final full stop from its error text.
 */
#include "host/SndfileReason.h"

std::string SndfileReason(SNDFILE* file)
{
  std::string reason = sf_strerror(file);
  const size_t colon = reason.find(" : ");
  if (colon != std::string::npos)
    reason.erase(0, colon + 3);
  if (!reason.empty() && reason.back() == '.')
    reason.pop_back();
  return reason;
}
