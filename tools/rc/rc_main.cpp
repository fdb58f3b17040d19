// zrc: the module's resource compiler.
//
//   zrc SCRIPT.rc --def MODULE.def --source OUT.cpp [--image OUT.res]
//       [--exports-header HEADER.h] [--exports-source OUT.cpp] [--depfile OUT.d] [-I DIR]...
//
// Compiles the resource script and the module definition into one module
// image; writes it as a generated C++ file (and, with --image, as raw bytes).
// The export table goes into the same file, or with --exports-source into a
// file of its own.
// With --depfile it also writes, in make's syntax, every file that the output
// depends on, so the build runs the compiler again when any of them changes.
// Errors are printed as "file:line: error: message"; the exit code is then 1
// and no output is left behind. Bad arguments exit with 2.
#include "diagnostics.h"
#include "generated_source.h"
#include "module_definition.h"
#include "script_compiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

int Usage(const char* message) {
    std::cerr << "zrc: " << message << "\n"
              << "usage: zrc SCRIPT.rc --def MODULE.def --source OUT.cpp [--image OUT.res]"
                 " [--exports-header HEADER.h] [--exports-source OUT.cpp] [--depfile OUT.d]"
                 " [-I DIR]...\n";
    return 2;
}

// Writes through a temporary file and a rename, so a failed run leaves no half output.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush())
            throw rc::CompileError(rc::Location{path.string(), 0}, "cannot write the file");
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw rc::CompileError(rc::Location{path.string(), 0}, "cannot write the file");
    }
}

// "target: dependency ..." with blanks and "$" escaped as make and ninja read them.
std::string Depfile(const std::filesystem::path& target,
                    const std::vector<std::filesystem::path>& files) {
    auto escaped = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ' || c == '#') out += '\\';
            if (c == '$') out += '$';
            out += c;
        }
        return out;
    };
    std::string text = escaped(target.string()) + ":";
    for (const std::filesystem::path& file : files)
        text += " \\\n  " + escaped(file.string());
    return text + "\n";
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path script, definitionFile, sourceOut, exportsOut, imageOut, depfileOut;
    std::string exportsHeader;
    rc::ScriptOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "zrc: " << option << " needs a value\n";
                std::exit(Usage("bad arguments"));
            }
            return argv[++i];
        };
        if (arg == "--def")
            definitionFile = value("--def");
        else if (arg == "--source")
            sourceOut = value("--source");
        else if (arg == "--exports-source")
            exportsOut = value("--exports-source");
        else if (arg == "--image")
            imageOut = value("--image");
        else if (arg == "--depfile")
            depfileOut = value("--depfile");
        else if (arg == "--exports-header")
            exportsHeader = value("--exports-header");
        else if (arg == "-I")
            options.includeDirs.push_back(value("-I"));
        else if (arg.size() > 2 && arg.starts_with("-I"))
            options.includeDirs.push_back(arg.substr(2));
        else if (arg.starts_with("-"))
            return Usage(("unknown option " + arg).c_str());
        else if (script.empty())
            script = arg;
        else
            return Usage("only one script can be compiled at a time");
    }
    if (script.empty() || definitionFile.empty() || sourceOut.empty())
        return Usage("the script, --def and --source are needed");

    std::vector<std::filesystem::path> filesRead = {definitionFile};
    options.filesRead = &filesRead;
    try {
        rc::ModuleDefinition definition = rc::ReadModuleDefinition(definitionFile);
        if (!definition.exports.empty() && exportsHeader.empty())
            throw rc::CompileError(rc::Location{definitionFile.string(), 0},
                                   "the module exports procedures, so --exports-header must "
                                   "name the header that declares them");
        kernel::image::ModuleImage module;
        module.moduleName = definition.name;
        module.description = definition.description;
        module.resources = rc::CompileScript(script, options);
        std::vector<uint8_t> image = kernel::image::EncodeImage(module);
        std::string names =
            script.filename().string() + " and " + definitionFile.filename().string();
        if (!imageOut.empty()) WriteFile(imageOut, std::string(image.begin(), image.end()));
        WriteFile(sourceOut,
                  rc::GeneratedSource(image, definition, exportsHeader, names, exportsOut.empty()));
        if (!exportsOut.empty())
            WriteFile(exportsOut, rc::GeneratedExportsSource(definition, exportsHeader, names));
        if (!depfileOut.empty()) WriteFile(depfileOut, Depfile(sourceOut, filesRead));
    } catch (const rc::CompileError& error) {
        std::cerr << error.describe() << "\n";
        return 1;
    }
    return 0;
}
