/*
 * Turns the exception currently in flight into its message by rethrowing it and catching each
 * supported type.
 */
#include "gridclip/TErrorTools.h"

#include <exception>
#include <new>

std::string TErrorTools::CurrentMessage() {
  try {
    // Guards the bare throw, which would terminate the program if no exception were active.
    if (std::current_exception()) throw;
  } catch (const char* ChrMessage) {
    return ChrMessage;
  } catch (const std::string& StgMessage) {
    return StgMessage;
  } catch (const std::bad_alloc&) {
    return "Out of memory in gridclip";
  } catch (const std::exception& Error) {
    return Error.what();
  } catch (...) {
  }
  return "Unknown error in gridclip";
}
