#pragma once

// The PDF engine's process-wide set-up. Every class that opens a PDF calls initialize() first;
// the engine's own headers stay inside this library's .cpp files.
namespace PdfEngine {

// Sets up the engine's global parameters once for the life of the process; thread-safe.
void initialize();

} // namespace PdfEngine
