/*
 * Tests the resource compiler in two ways: by calling CompileScript and ParseModuleDefinition
 * directly, and by running the built program through a shell to check its exit codes, messages and
 * output files. Tests that need files write them into a temporary folder of their own, which goes
 * when the test ends. Compiled dialogs and string blocks are decoded again with the kernel's
 * decoders before they are compared, so a failure may lie on either side of the encoding.
 */
#include "module_definition.h"
#include "script_compiler.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;
using kernel::image::Resource;
using kernel::image::ResourceId;

// The scripts use the style names while the expectations use these numbers, so a name that the
// compiler gives another value shows up as a wrong style.
constexpr uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_GROUP = 0x00020000,
                   WS_TABSTOP = 0x00010000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000,
                   WS_POPUP = 0x80000000, WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000,
                   DS_MODALFRAME = 0x80, DS_SETFONT = 0x40;
// The styles a control statement is expected to give unless the script takes them away with NOT.
constexpr uint32_t CV = WS_CHILD | WS_VISIBLE;

// A temporary directory that lives as long as the object. A copy would remove the same directory a
// second time, so pass it by reference.
class Folder {
  public:
    Folder() {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, not the path's
        // constant string.
        std::string pattern = (fs::temp_directory_path() / "zrc-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path_); }
    fs::path write(const std::string& name, const std::string& text) const {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Writing a name again replaces the old content.
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Reuses the name test.rc, so each call overwrites the script before it. Files written earlier to
// the same folder lie beside the script, where an #include looks first.
std::vector<Resource> Compile(const Folder& folder, const std::string& script) {
    return rc::CompileScript(folder.write("test.rc", script), {});
}

// The result points into `all`, which must outlive it; null when nothing matches. Type and name
// must both agree, as resources of different types may share a name.
const Resource* Find(const std::vector<Resource>& all, const ResourceId& type,
                     const ResourceId& name) {
    for (const Resource& r : all)
        if (r.type == type && r.name == name) return &r;
    return nullptr;
}

kernel::DialogTemplate Dialog(const std::vector<Resource>& all, uint16_t number) {
    const Resource* r =
        Find(all, ResourceId::Number(kernel::image::TypeDialog), ResourceId::Number(number));
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is noted and an
    // empty template returned for the caller's own checks to run on.
    EXPECT_NE(r, nullptr);
    if (!r) return {};
    std::optional<kernel::DialogTemplate> d =
        kernel::image::DecodeDialog(r->data.data(), r->data.size());
    EXPECT_TRUE(d.has_value());
    return d.value_or(kernel::DialogTemplate{});
}

// Each row pairs one statement with the item it must compile to. The last row covers expressions:
// (1+2)*3 is 9, 10 - 12 is -2, 0x10L is 16, and the id 0xFFFF comes back as -1. It also shows that
// NOT removes a style the statement would have by default, while the AUTOCHECKBOX row shows that a
// plain style is added to the defaults.
TEST(ResourceCompiler, ControlStatementsGiveTheirClassesAndStandardStyles) {
    struct Case {
        const char* statement;
        // In order: id, class, text, style, extended style, x, y, width and height.
        kernel::DialogItemTemplate expected;
    } cases[] = {
        {R"(LTEXT "&Name:", 10, 1, 2, 30, 8)",
         {10, "static", "&Name:", CV | WS_GROUP, 0, 1, 2, 30, 8}},
        {R"(CTEXT "c", 11, 1, 2, 3, 4)", {11, "static", "c", CV | WS_GROUP | 1, 0, 1, 2, 3, 4}},
        {R"(RTEXT "r", 12, 1, 2, 3, 4)", {12, "static", "r", CV | WS_GROUP | 2, 0, 1, 2, 3, 4}},
        {R"(PUSHBUTTON "p", 13, 1, 2, 3, 4)", {13, "button", "p", CV | WS_TABSTOP, 0, 1, 2, 3, 4}},
        {R"(DEFPUSHBUTTON "OK", IDOK, 1, 2, 3, 4)",
         {1, "button", "OK", CV | WS_TABSTOP | 1, 0, 1, 2, 3, 4}},
        {R"(CHECKBOX "x", 14, 1, 2, 3, 4)",
         {14, "button", "x", CV | WS_TABSTOP | 2, 0, 1, 2, 3, 4}},
        {R"(AUTOCHECKBOX "x", 15, 1, 2, 3, 4, WS_GROUP)",
         {15, "button", "x", CV | WS_TABSTOP | WS_GROUP | 3, 0, 1, 2, 3, 4}},
        {R"(GROUPBOX "g", -1, 1, 2, 3, 4)", {-1, "button", "g", CV | 7, 0, 1, 2, 3, 4}},
        {R"(EDITTEXT 16, 1, 2, 3, 4, ES_PASSWORD)",
         {16, "edit", "", CV | WS_BORDER | WS_TABSTOP | 0x20, 0, 1, 2, 3, 4}},
        {R"(EDITTEXT 17, 1, 2, 3, 4, ES_AUTOHSCROLL | NOT WS_BORDER)",
         {17, "edit", "", CV | WS_TABSTOP | 0x80, 0, 1, 2, 3, 4}},
        {R"(COMBOBOX 18, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL)",
         {18, "combobox", "", CV | WS_TABSTOP | WS_VSCROLL | 3, 0, 1, 2, 3, 4}},
        {R"(SCROLLBAR 19, 1, 2, 3, 4, SBS_VERT)", {19, "scrollbar", "", CV | 1, 0, 1, 2, 3, 4}},
        {R"(ICON "", 20, 3, 3)", {20, "static", "", CV | 3, 0, 3, 3, 0, 0}},
        {R"(ICON "", 21, 3, 3, 18, 20)", {21, "static", "", CV | 3, 0, 3, 3, 18, 20}},
        {R"(CONTROL "t", 22, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 1, 2, 3, 4)",
         {22, "button", "t", CV | WS_TABSTOP | 3, 0, 1, 2, 3, 4}},
        {R"(CONTROL "", 23, edit, NOT WS_VISIBLE | ES_LEFT, 1, 2, 3, 4, WS_EX_NOPARENTNOTIFY)",
         {23, "edit", "", WS_CHILD, 4, 1, 2, 3, 4}},
        {R"(PUSHBUTTON "p", 0xFFFF, (1+2)*3, 10 - 12, 0x10L, 4, NOT WS_TABSTOP)",
         {-1, "button", "p", CV, 0, 9, -2, 16, 4}},
    };
    Folder folder;
    for (const Case& c : cases) {
        // Wraps the statement in a dialog of its own, so the control under test is the only item.
        std::vector<Resource> all = Compile(
            folder, std::string("1 DIALOG 0, 0, 10, 10\nBEGIN\n    ") + c.statement + "\nEND\n");
        kernel::DialogTemplate d = Dialog(all, 1);
        // Must be an ASSERT: the next line would read past the end of an empty list.
        ASSERT_EQ(d.items.size(), 1u) << c.statement;
        const kernel::DialogItemTemplate& item = d.items[0];
        // Shows the style in hexadecimal, where single flags can be picked out, and goes back to
        // decimal for the coordinates.
        EXPECT_EQ(item, c.expected) << c.statement << "\n style " << std::hex << item.style
                                    << " class " << item.className << " at " << std::dec << item.x
                                    << "," << item.y << " " << item.width << "x" << item.height;
    }
}

// Compiles one script that mixes the statement kinds, so it also checks that each ends where the
// next begins.
TEST(ResourceCompiler, DialogOptionsStringsDefinesAndUserResources) {
    Folder folder;
    // The guard and the C declaration must be passed over and the #define lines taken. The
    // brackets in IDC_GO are ordinary tokens of its definition.
    folder.write("ids.h",
                 "#pragma once\n#ifndef IDS_H\n#define IDD_MAIN 2003\n#define IDC_GO  (100 + 9)\n"
                 "int NotForTheCompiler(void);\n#endif\n");
    // The length is given because the data holds a zero byte, at which a plain literal would be
    // cut to "RIFF".
    folder.write("tune.bin", std::string("RIFF\0\1\2", 7));
    // A raw string, so escapes such as \t reach the compiler undecoded and its own lexer has to
    // handle them.
    std::vector<Resource> all = Compile(folder, R"(#include "ids.h"
#define TITLE "Set\tup"
/* a comment
   over two lines */
IDD_MAIN DIALOG DISCARDABLE 34, 32, 220, 118   // trailing comment
STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU
CAPTION TITLE
FONT 8, "Helv"
{
    PUSHBUTTON "&Go", IDC_GO, 1, 2, 3, 4
}
7 DIALOG 0, 0, 1, 1
BEGIN
END
STRINGTABLE
BEGIN
    15, "fifteen"
    16  "say ""hi""\n\x41\101\\"
END
Sound LWAVE "tune.bin"
300 Bits "tune.bin"
)");
    kernel::DialogTemplate main = Dialog(all, 2003);
    EXPECT_EQ(main.style, DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION | DS_SETFONT)
        << "CAPTION adds the title bar, FONT the flag that a font follows";
    EXPECT_EQ(main.caption, "Set\tup");
    EXPECT_EQ(main.fontName, "Helv");
    EXPECT_EQ(main.pointSize, 8);
    EXPECT_EQ(main.x, 34);
    EXPECT_EQ(main.height, 118);
    ASSERT_EQ(main.items.size(), 1u);
    // IDC_GO expands to (100 + 9), which the compiler works out after the macro is replaced.
    EXPECT_EQ(main.items[0].id, 109);

    kernel::DialogTemplate plain = Dialog(all, 7);
    EXPECT_EQ(plain.style, WS_POPUP | WS_BORDER | WS_SYSMENU)
        << "the style of a dialog without STYLE";
    EXPECT_TRUE(plain.items.empty());

    // Strings are stored in blocks of 16 under resource type 6: string n goes to block n / 16 + 1,
    // slot n % 16. So 15 is the last slot of block 1 and 16 the first of block 2, which is why the
    // script uses these two.
    const Resource* block0 = Find(all, ResourceId::Number(6), ResourceId::Number(1));
    const Resource* block1 = Find(all, ResourceId::Number(6), ResourceId::Number(2));
    // The pointers are dereferenced below, so the test has to stop here if either is null.
    ASSERT_TRUE(block0 && block1);
    auto strings0 = kernel::image::DecodeStringBlock(block0->data.data(), block0->data.size());
    auto strings1 = kernel::image::DecodeStringBlock(block1->data.data(), block1->data.size());
    ASSERT_TRUE(strings0 && strings1);
    EXPECT_EQ((*strings0)[15], "fifteen");
    EXPECT_EQ((*strings1)[0], "say \"hi\"\nAA\\");
    // String 17 is not in the script; its slot in the block decodes as empty.
    EXPECT_EQ((*strings1)[1], "");

    const Resource* sound = Find(all, ResourceId::Named("LWAVE"), ResourceId::Named("Sound"));
    ASSERT_NE(sound, nullptr);
    // The file's bytes must come through unchanged, zero byte included.
    EXPECT_EQ(sound->data, (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 1, 2}));
    // A resource of a named type may itself be numbered.
    EXPECT_NE(Find(all, ResourceId::Named("Bits"), ResourceId::Number(300)), nullptr);
}

// Covers an export on the EXPORTS line, one without an ordinal, and one with a space after the
// '@'. STACKSIZE at the end closes the export list; were it not known as a statement, it would be
// taken for a fourth export and the count would fail.
TEST(ModuleDefinitionFile, NameDescriptionAndExports) {
    rc::ModuleDefinition def = rc::ParseModuleDefinition(R"(; a comment
NAME      ZANDRIN WINDOWAPI
DESCRIPTION 'SCRNSAVE :Zandorine'
EXETYPE   WINDOWS
HEAPSIZE  1024
EXPORTS   FIRSTPROC   @3
          SECONDPROC          ; takes 4
          THIRDPROC   @ 10  RESIDENTNAME
STACKSIZE 8192
)",
                                                         "test.def");
    EXPECT_EQ(def.name, "ZANDRIN");
    EXPECT_EQ(def.description, "SCRNSAVE :Zandorine");
    ASSERT_EQ(def.exports.size(), 3u);
    EXPECT_EQ(def.exports[0].name, "FIRSTPROC");
    EXPECT_EQ(def.exports[0].ordinal, 3);
    EXPECT_EQ(def.exports[1].name, "SECONDPROC");
    // One more than the @3 of the export before it.
    EXPECT_EQ(def.exports[1].ordinal, 4);
    EXPECT_EQ(def.exports[2].ordinal, 10);
}

// `errors` holds standard output as well as standard error. An exitCode of -1 means the program
// could not be started or did not exit by itself, such as when a signal ended it.
struct CompilerRun {
    int exitCode;
    std::string errors;
};

// Runs the real compiler, as the build does.
CompilerRun RunCompiler(const std::string& arguments) {
    // ZRC_PATH has to be defined as a string by the build. The arguments go to the shell as they
    // stand, so a path with a space in it would be split; 2>&1 sends the messages into the pipe
    // that is read here.
    std::string command = std::string(ZRC_PATH) + " " + arguments + " 2>&1";
    CompilerRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    // Reads until fread returns 0, before pclose: the program could otherwise block on a full
    // pipe, or be cut off while writing.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.errors.append(buffer, n);
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be unpacked.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ResourceCompiler, BadInputStopsWithTheFileLineAndReason) {
    struct Case {
        const char* script;
        int line;
        const char* reason;
    } cases[] = {
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  SLIDER \"x\", 1, 0, 0, 1, 1\nEND\n", 3,
         "unknown control statement"},
        {"1 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_FANCY\nBEGIN\nEND\n", 2,
         "unknown name WS_FANCY"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\" 1, 0, 0, 1, 1\nEND\n", 3, "expected ','"},
        {"STRINGTABLE\nBEGIN\n  1, \"open\nEND\n", 3, "string is not closed"},
        {"/* never closed\n1 ICON \"x.ico\"\n", 1, "comment is not closed"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", 4, "string 1 defined twice"},
        {"1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n", 4,
         "resource defined twice"},
        {"Sound LWAVE \"missing.wav\"\n", 1, "cannot find resource file \"missing.wav\""},
        {"100 ICON \"broken.ico\"\n", 1, "icon file"},
        {"1 MENU\nBEGIN\nEND\n", 1, "resource type MENU is not supported"},
        {"1 DIALOG 0, 0, 40000, 1\nBEGIN\nEND\n", 1, "does not fit in 16 bits"},
        {"#if 1\n", 1, "unsupported preprocessor directive #if"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1\n", 3,
         "dialog is not closed with END"},
        {"0 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", 1, "resource number 0"},
        {"#include \"nowhere.h\"\n", 1, "cannot find include file"},
    };
    Folder folder;
    // A header that promises one image with no directory entry behind it, so reading the entry
    // runs off the end of the data.
    folder.write("broken.ico", std::string("\0\0\1\0\1\0", 6));
    // The definition is valid, so the failure can only come from the script.
    fs::path def = folder.write("test.def", "NAME TEST\n");
    for (const Case& c : cases) {
        fs::path script = folder.write("input.rc", c.script);
        fs::path out = folder.path() / "out.cpp";
        CompilerRun run =
            RunCompiler(script.string() + " --def " + def.string() + " --source " + out.string());
        EXPECT_EQ(run.exitCode, 1) << c.script;
        // Searched for anywhere in the output, as the folder's path stands in front of the file
        // name.
        std::string where = "input.rc:" + std::to_string(c.line) + ": error: ";
        EXPECT_NE(run.errors.find(where), std::string::npos)
            << c.script << "\ngave: " << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos)
            << c.script << "\ngave: " << run.errors;
        // `out` is the same path for all cases, so a file left by one would fail the later ones
        // too.
        EXPECT_FALSE(fs::exists(out)) << "no output after an error";
    }
}

// Checks the definition's errors, then the exit codes: 1 for faulty input, 2 for a faulty command
// line, 0 for success. The last row has a valid definition but exports without the header option
// that they call for.
TEST(ResourceCompiler, BadDefinitionsAndArguments) {
    Folder folder;
    fs::path script = folder.write("input.rc", "STRINGTABLE\nBEGIN\n 1, \"a\"\nEND\n");
    fs::path out = folder.path() / "out.cpp";
    struct Case {
        const char* definition;
        const char* reason;
    } cases[] = {
        {"DESCRIPTION 'no name'\n", "module definition has no NAME"},
        {"NAME M\nEXPORTS\n  ONE\n  one\n", "export one listed twice"},
        {"NAME M\nEXPORTS\n  ONE @2\n  TWO @2\n", "ordinal 2 used twice"},
        {"NAME M\nLIBRARY X\n", "unknown module definition statement"},
        {"NAME M\nEXPORTS\n  ONE\n", "--exports-header"},
    };
    for (const Case& c : cases) {
        fs::path def = folder.write("input.def", c.definition);
        CompilerRun run =
            RunCompiler(script.string() + " --def " + def.string() + " --source " + out.string());
        EXPECT_EQ(run.exitCode, 1) << c.definition;
        // Only the file name is checked, since a missing NAME is reported without a line.
        EXPECT_NE(run.errors.find("input.def"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos)
            << c.definition << "\ngave: " << run.errors;
    }
    // Lacks the definition and output options.
    EXPECT_EQ(RunCompiler(script.string()).exitCode, 2);
    EXPECT_EQ(RunCompiler("--frobnicate").exitCode, 2);

    // Without exports no exports header is needed, so this command line is complete.
    fs::path def = folder.write("input.def", "NAME M\nDESCRIPTION 'd'\n");
    fs::path depfile = folder.path() / "out.d";
    CompilerRun good = RunCompiler(script.string() + " --def " + def.string() + " --source " +
                                   out.string() + " --depfile " + depfile.string());
    EXPECT_EQ(good.exitCode, 0) << good.errors;
    EXPECT_TRUE(fs::exists(out));
    std::ifstream in(depfile);
    // The empty braces make a default iterator, which marks the end of the stream, so the whole
    // file is read.
    std::string dependencies((std::istreambuf_iterator<char>(in)), {});
    // Position 0, because a dependency rule starts with its target; the inputs may follow in
    // either order.
    EXPECT_EQ(dependencies.find(out.string() + ":"), 0u) << dependencies;
    EXPECT_NE(dependencies.find(script.string()), std::string::npos) << dependencies;
    EXPECT_NE(dependencies.find(def.string()), std::string::npos) << dependencies;
}

} // namespace
