#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Every text a person reads, in one place: what the screen shows, what the page shows, and the
// lines the program writes for whoever runs it.
//
// The browser build reads this file twice: the page's {{kName}} placeholders are filled with the
// constants below (backends/web/texts.mjs, which takes only `inline constexpr std::string_view`
// constants of plain string literals), and the alert's fonts keep every character written here.
// A text with parts filled in at run time is a function, and for the page a piece before and a
// piece after.

namespace texts {

// --- The program's name --------------------------------------------------------------------------

// The window's title after the document's name, the page's title, the installed app's name.
inline constexpr std::string_view kProgramTitle = "Vorlane Pixel Artwork";
// Under the icon on a home screen.
inline constexpr std::string_view kProgramShortName = "Vorlane";
// What the page and the installed app say they are for.
inline constexpr std::string_view kProgramDescription = "Pixel-Art mit dem Finger malen";

// --- The screen (German): the renderer draws these -----------------------------------------------

// The new-artwork question; the cancel button comes first.
inline constexpr std::string_view kNewArtworkTitle = "Neues Pixel Artwork";
inline constexpr std::string_view kNewArtworkQuestion =
    "Aktuelles Projekt löschen und neues Pixel Artwork beginnen?";
inline constexpr std::string_view kNewArtworkCancel = "Abbrechen";
inline constexpr std::string_view kNewArtworkConfirm = "Ja";
// The question when the window is closed while the last change could not be saved.
inline constexpr std::string_view kUnsavedTitle = "Nicht gespeichert";
inline constexpr std::string_view kUnsavedQuestion =
    "Die letzte Änderung konnte nicht gespeichert werden. Trotzdem beenden?";
inline constexpr std::string_view kUnsavedCancel = "Abbrechen";
inline constexpr std::string_view kUnsavedConfirm = "Beenden";

// The gallery: its title, its buttons, the line of an empty library, and the notice after a
// deletion, whose tap undoes it.
inline constexpr std::string_view kGalleryTitle = "Bilder";
inline constexpr std::string_view kGalleryPaint = "Malen";
inline constexpr std::string_view kGalleryNew = "Neu";
inline constexpr std::string_view kGalleryCopy = "Kopie";
inline constexpr std::string_view kGalleryDelete = "Löschen";
inline constexpr std::string_view kGalleryExport = "Export";
inline constexpr std::string_view kGalleryTimelapse = "Zeitraffer";
inline constexpr std::string_view kGalleryEmpty = "Noch keine Bilder";
inline constexpr std::string_view kArtworkDeleted = "Bild gelöscht – Rückgängig";

// The timelapse player's buttons: the moment shown becomes a new artwork; back to the gallery.
inline constexpr std::string_view kTimelapseNewArtwork = "Als neues Bild";
inline constexpr std::string_view kTimelapseBack = "Zurück";

// --- The page (German) ---------------------------------------------------------------------------

// Until the first frame covers it; as the program's files come, how much of them has come:
// "Lädt … 120 von 410 KB".
inline constexpr std::string_view kLoading = "Lädt …";
inline constexpr std::string_view kLoadingOf = " von ";
inline constexpr std::string_view kKilobytes = " KB";
// What the canvas is, for a screen reader.
inline constexpr std::string_view kCanvasLabel = "Malfläche: Pixel-Artwork mit 40 × 60 Feldern";
// Beside the screen on a phone held on its side.
inline constexpr std::string_view kHoldUpright = "Bitte das Telefon hochkant halten.";
// Instead of the program, without JavaScript.
inline constexpr std::string_view kNeedsJavaScript =
    "Vorlane braucht JavaScript – bitte einschalten und die Seite neu laden.";

// The artwork's buttons, and the menu button that holds them where there is no room.
inline constexpr std::string_view kMenu = "Menü";
inline constexpr std::string_view kMenuButton = "⋯";
inline constexpr std::string_view kShare = "Teilen";
inline constexpr std::string_view kDownload = "Herunterladen";
inline constexpr std::string_view kShareTimelapse = "Zeitraffer teilen";
inline constexpr std::string_view kNoteMakingTimelapse = "Der Zeitraffer entsteht …";
inline constexpr std::string_view kNoteTimelapseAsApng =
    "Der Zeitraffer braucht mehr Farben, als ein GIF zeigt: er kommt als animiertes PNG.";
inline constexpr std::string_view kOpen = "Öffnen";
// Shows the gallery of every artwork kept.
inline constexpr std::string_view kGallery = "Bilder";
// Downloads one ZIP file of every artwork kept.
inline constexpr std::string_view kSaveAll = "Alle sichern";
// Over the top edge once a new build of the page is there: a tap loads it.
inline constexpr std::string_view kNewVersion = "Neue Version – neu laden";
// The shared file's title.
inline constexpr std::string_view kShareTitle = "Pixel Artwork";

// The lines over the top edge about the artwork. A file's name goes between kFileNameBefore and
// the piece after it.
inline constexpr std::string_view kFileNameBefore = "„";
inline constexpr std::string_view kFileTooLargeAfter =
    "“ ist zu groß für ein Bild. Das Bild bleibt, wie es ist.";
inline constexpr std::string_view kFileUnreadableAfter =
    "“ ließ sich nicht lesen. Das Bild bleibt, wie es ist.";
inline constexpr std::string_view kNoteCannotReadArtwork =
    "Das Bild lässt sich gerade nicht lesen.";
inline constexpr std::string_view kNoteCannotOpen =
    "Die Datei ist kein Bild, das sich öffnen lässt. Das Bild bleibt, wie es ist.";
inline constexpr std::string_view kNoteOpenedAsPixels = "Geöffnet, so wie die Pixel es zeigen.";
// A picture whose size does not open: its name, its size, and the sizes that open.
inline std::string noteWrongSize(std::string_view name, int width, int height) {
    return std::string("„") + std::string(name) + "“ ist " + std::to_string(width) + " × " +
           std::to_string(height) +
           " Pixel groß. Öffnen lassen sich Bilder von 40 × 60 Pixeln und ganze Vielfache davon "
           "bis 2560 × 3840, etwa 320 × 480. Das Bild bleibt, wie es ist.";
}
inline constexpr std::string_view kNoteCannotSave =
    "Das Bild kann gerade nicht gespeichert werden. Malen geht weiter; Speichern wird alle paar "
    "Sekunden wieder versucht.";
inline constexpr std::string_view kNoteSavedAgain = "Das Bild ist wieder gespeichert.";
inline constexpr std::string_view kNoteOpenedCopy =
    "Dieses Bild ist woanders offen. Hier malst du an einer Kopie.";
inline constexpr std::string_view kNoteImported =
    "Als neues Bild geöffnet. Die Datei bleibt, wie sie ist.";
inline constexpr std::string_view kNoteCannotList =
    "Die Bilder lassen sich gerade nicht lesen. Ein neues Bild beginnt.";
inline constexpr std::string_view kNoteHistoryDropped =
    "Der Zeitraffer des Bildes war beschädigt und beginnt neu; das Bild selbst ist heil.";
inline constexpr std::string_view kNoteCannotSaveAll =
    "Die Bilder lassen sich gerade nicht lesen. Es wurde nichts gesichert.";
// A ZIP file opened: its name goes between kFileNameBefore and the piece after it, then the
// number of pictures that became artworks, and of files left out (too large, damaged, no PNG).
inline constexpr std::string_view kArchiveOpenedAfter = "“ – geöffnete Bilder: ";
inline constexpr std::string_view kArchiveSkipped = ", übersprungen: ";
inline constexpr std::string_view kArchiveTooManyAfter =
    "“ enthält mehr als 10.000 Dateien und wird nicht geöffnet. Die Bilder bleiben, wie sie sind.";

// The short notices over the top of the program's screen, a line each.
inline constexpr std::string_view kShortCannotRead = "Bild nicht lesbar";
inline constexpr std::string_view kShortCannotOpen = "Datei lässt sich nicht öffnen";
inline constexpr std::string_view kShortOpenedAsPixels = "Aus den Pixeln geöffnet";
inline constexpr std::string_view kShortCannotSave = "Nicht gespeichert – neuer Versuch folgt";
inline constexpr std::string_view kShortSavedAgain = "Wieder gespeichert";
inline constexpr std::string_view kShortExported = "Kopie gesichert";
inline constexpr std::string_view kShortCannotExport = "Kopie nicht gesichert";
inline constexpr std::string_view kShortOpenedCopy = "Anderswo offen – dies ist eine Kopie";
inline constexpr std::string_view kShortImported = "Als neues Bild geöffnet";
inline constexpr std::string_view kShortCannotList = "Bilder nicht lesbar – neues Bild";
inline constexpr std::string_view kShortMovedIntoLibrary =
    "Datei nicht beschreibbar – jetzt in Bilder";
inline constexpr std::string_view kShortTimelapseExported = "Zeitraffer gesichert";
inline constexpr std::string_view kShortCannotExportTimelapse = "Zeitraffer nicht gesichert";
inline constexpr std::string_view kShortHistoryDropped = "Zeitraffer beschädigt – beginnt neu";
inline constexpr std::string_view kShortWindowShrunk = "Fenster verkleinert, damit es passt";
inline constexpr std::string_view kNoteSetAside =
    "Das gespeicherte Bild ließ sich nicht öffnen. Es ist beiseitegelegt; ein neues Bild beginnt.";

// What stopped the page from starting, over everything; most end in kReloadMayHelp.
inline constexpr std::string_view kReloadMayHelp = " – Neuladen der Seite hilft vielleicht.";
inline constexpr std::string_view kFailedScript =
    "Das Programm (vorlane.js) konnte nicht geladen werden";
inline constexpr std::string_view kFailedData =
    "Die Bilder und Schriften (vorlane.data) konnten nicht geladen werden";
inline constexpr std::string_view kFailedWasm =
    "Der Programmcode (vorlane.wasm) konnte nicht geladen werden";
inline constexpr std::string_view kFailedStart = "Das Programm konnte nicht starten";
inline constexpr std::string_view kFailedAbort = "Das Programm ist unerwartet stehen geblieben";
inline constexpr std::string_view kFailedSlow =
    "Das Programm ist nach 15 Sekunden noch nicht gestartet";
inline constexpr std::string_view kFailedStalled =
    "Seit 15 Sekunden ist von den Dateien des Programms nichts mehr angekommen";
// The button under it that loads the page again (an installed app has no reload of its own).
inline constexpr std::string_view kReloadButton = "Neu laden";
inline constexpr std::string_view kNoWebAssembly =
    "Dieser Browser kann das Programm nicht ausführen (ihm fehlt WebAssembly).";

// --- The page's lines in the console (English, like the desktop's) -------------------------------

// How the lines name the document.
inline constexpr std::string_view kBrowserDocument = "the browser's storage";
// Why the storage cannot be read or written.
inline constexpr std::string_view kNoStorage = "this browser keeps no data for pages";
inline constexpr std::string_view kStorageHeld = "another page holds the storage";
inline constexpr std::string_view kStorageSilent = "the storage did not answer";
inline constexpr std::string_view kWriteCutOff = "the write was cut off";
inline constexpr std::string_view kUnknownReason = "unknown";
// How the lines name what the browser keeps, and why a stored artwork cannot be read or kept.
inline constexpr std::string_view kBrowserLibrary = "the browser's library";
inline constexpr std::string_view kNoDocumentInRecord = "the stored record holds no document";
inline constexpr std::string_view kConsoleCannotDelete = "vorlane: cannot delete the artwork ";
inline constexpr std::string_view kConsoleCannotKeepLast =
    "vorlane: cannot keep which artwork was open last: ";
inline constexpr std::string_view kConsoleCannotMoveIn =
    "vorlane: cannot move the artwork kept before into the library: ";
inline constexpr std::string_view kConsoleSkippedRecords =
    "vorlane: records of the library that are no artwork's entry were left out: ";

// --- The program's lines (English): stderr on the desktop, the console in the browser ------------

namespace detail {
inline std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}
}  // namespace detail

// Each line as it is written: the program's name first.
inline std::string line(std::string_view message) {
    return detail::join({"vorlane: ", message, "\n"});
}

inline constexpr std::string_view kUsage =
    "usage: vorlane [FILE.png] [--scale N]   paint in a window; the artwork is kept in\n"
    "                                        FILE.png, else in the library\n"
    "       vorlane [FILE.png] --export OUT.png [--export-scale K]\n"
    "                                        write the artwork enlarged K times (8)\n"
    "       vorlane [FILE.png] --timelapse OUT.gif|OUT.png [--export-scale K]\n"
    "                                        write how it was painted as an animation\n"
    "       vorlane --replay SCRIPT [--scale N]  run a script with no window\n"
    "       vorlane --help | --version       show this text, or the program's version\n"
    "A value may also follow its option after '=' (--scale=2); after --, FILE.png may begin\n"
    "with '-'.\n";
// What --version prints.
inline std::string versionLine(std::string_view version) {
    return detail::join({"vorlane ", version, "\n"});
}
// What is wrong with the command line, before the usage.
inline std::string unknownOption(std::string_view option) {
    return detail::join({"unknown option ", option});
}
inline std::string optionNeeds(std::string_view option, std::string_view what) {
    return detail::join({option, " needs ", what});
}
inline std::string optionTakesNoValue(std::string_view option) {
    return detail::join({option, " takes no value"});
}
inline std::string optionTakes(std::string_view option, std::string_view what,
                               std::string_view given) {
    return detail::join({option, " takes ", what, ", not '", given, "'"});
}
inline constexpr std::string_view kWindowScaleRange = "a whole number from 1 to 8";
inline constexpr std::string_view kExportScaleRange = "a whole number from 1 to 64";
inline constexpr std::string_view kAFileName = "a file name";
inline constexpr std::string_view kAScript = "a script's file name";
inline constexpr std::string_view kEmptyDocumentName = "the document's name is empty";
inline std::string twoDocuments(std::string_view first, std::string_view second) {
    return detail::join({"one document at a time, not both ", first, " and ", second});
}
inline std::string replayWithDocument(std::string_view document) {
    return detail::join(
        {"--replay takes no document (", document, "): the script opens the files it names"});
}
inline std::string notTogether(std::string_view option, std::string_view other) {
    return detail::join({option, " and ", other, " do not go together"});
}
inline constexpr std::string_view kOneFileARun =
    "--export and --timelapse do not go together: a run writes one file";
inline constexpr std::string_view kExportScaleAlone =
    "--export-scale needs --export or --timelapse, whose file it enlarges";
inline constexpr std::string_view kScaleWithExport =
    "--scale sets the window's size; an export is enlarged with --export-scale";

// The desktop window's title.
inline std::string windowTitle(std::string_view documentFileName) {
    return detail::join({documentFileName, " - ", kProgramTitle});
}

// The document and other files.
inline std::string noPlaceForArtwork(std::string_view why) {
    return detail::join({"no place to keep the artwork: ", why});
}
inline std::string cannotRead(std::string_view name, std::string_view why) {
    return detail::join({"cannot read ", name, ": ", why});
}
inline std::string cannotOpen(std::string_view name, std::string_view why) {
    return detail::join({"cannot open ", name, ": ", why});
}
inline std::string openedAsPixels(std::string_view name, std::string_view note) {
    return detail::join({"opened ", name, " as its pixels show it: ", note});
}
inline std::string historyDropped(std::string_view name, std::string_view problem) {
    return detail::join({"opened ", name, " without its history, which begins anew: ", problem});
}
inline std::string cannotWrite(std::string_view path) {
    return detail::join({"cannot write ", path});
}
inline std::string cannotWrite(std::string_view path, std::string_view why) {
    return detail::join({"cannot write ", path, ": ", why});
}
inline std::string cannotSave(std::string_view name, std::string_view why) {
    return detail::join({"cannot save the artwork in ", name, ": ", why});
}
// The first failed save.
inline std::string cannotSaveGoingOn(std::string_view name, std::string_view why) {
    return detail::join(
        {cannotSave(name, why), "; painting goes on, and saving is tried again every few seconds"});
}
inline std::string savedAgain(std::string_view name) {
    return detail::join({"the artwork is saved again in ", name});
}
inline std::string cannotReadLibrary(std::string_view name, std::string_view why) {
    return detail::join({"cannot read the library in ", name, ": ", why, "; a new artwork begins"});
}
inline std::string openedCopy(std::string_view id, std::string_view copy) {
    return detail::join(
        {"the artwork ", id, " is open in another window; this one paints a copy, ", copy});
}
inline std::string imported(std::string_view name, std::string_view where) {
    return detail::join(
        {"opened ", name, " as a new artwork, ", where, "; the file itself stays as it is"});
}
inline std::string movedIntoLibrary(std::string_view where) {
    return detail::join(
        {"the file may not be written; the artwork is kept in the library, ", where});
}
inline std::string cannotRemove(std::string_view id, std::string_view why) {
    return detail::join({"cannot delete the artwork ", id, ": ", why});
}
inline std::string savedIn(std::string_view name) {
    return detail::join({"saved the artwork in ", name});
}
inline constexpr std::string_view kNoLibraryHere = "this program run has no library";
inline constexpr std::string_view kLibraryFirst = "a `library DIR` line must come first";
inline constexpr std::string_view kOneLibrary =
    "a run has one library: `library` was given already";
inline constexpr std::string_view kNoPlaceForCopy = "there is no place for a copy here";
inline std::string cannotExport(std::string_view why) {
    return detail::join({"cannot export the artwork: ", why});
}
inline std::string timelapseExported(std::string_view path) {
    return detail::join({"wrote the timelapse to ", path});
}
inline std::string timelapseAsApng(std::string_view path) {
    return detail::join({"wrote the timelapse to ", path,
                         " as an APNG: a frame needs more than 256 colours or half-transparent "
                         "pixels, which a GIF cannot show"});
}
inline constexpr std::string_view kTimelapseNeedsApng =
    "a frame of the timelapse needs more than 256 colours or half-transparent pixels, which a GIF "
    "cannot show; name the file .png to write an APNG";
inline std::string cannotExportTimelapse(std::string_view why) {
    return detail::join({"cannot write the timelapse: ", why});
}
inline std::string exported(std::string_view path) {
    return detail::join({"exported the artwork to ", path});
}
inline std::string cannotSetAside(std::string_view why) {
    return detail::join({"cannot set it aside (", why, "); move it away to begin a new artwork"});
}
inline std::string keptAside(std::string_view path) {
    return detail::join({"it is kept as ", path, "; a new artwork begins"});
}

// Why a file cannot be read or written.
inline constexpr std::string_view kNoSuchFile = "there is no such file";
inline constexpr std::string_view kNotAFile = "not a file";
inline constexpr std::string_view kIsAFolder = "it is a folder, not a file";
inline constexpr std::string_view kIsAPipe = "it is a pipe, not a file";
inline constexpr std::string_view kIsADevice = "it is a device, not a file";
inline constexpr std::string_view kIsASocket = "it is a socket, not a file";
inline std::string linkToNothing(std::string_view target) {
    return detail::join({"it is a symbolic link to ", target, ", which does not exist"});
}
inline constexpr std::string_view kLargerThanAnyDocument = "larger than any document";
inline constexpr std::string_view kNoHomeFolder = "there is no home folder (HOME is not set)";
inline std::string cannotMakeFolder(std::string_view folder, std::string_view why) {
    return detail::join({"cannot make the folder ", folder, ": ", why});
}

// The library's folder, and files the user named: why an artwork or a file is not written.
inline constexpr std::string_view kNotAnArtworkId =
    "not the name of an artwork (1 to 64 letters, digits and dashes)";
inline constexpr std::string_view kArtworkHeldElsewhere = "another window is working on it";
inline constexpr std::string_view kChangedByAnother =
    "another program has changed or replaced the file since it was opened";
inline constexpr std::string_view kFileReadOnly = "the file is read-only";
inline constexpr std::string_view kFileHardLinked =
    "the file has other names (hard links), and saving would part it from them";
// The artwork of the state folder, on its way into the library.
inline std::string movedIntoLibrary(std::string_view from, std::string_view to) {
    return detail::join({"moved the artwork from ", from, " into the library as ", to});
}
inline std::string leftWhereItIs(std::string_view name, std::string_view why) {
    return detail::join(
        {"cannot move ", name, " into the library (", why, "); it stays where it is"});
}

// The window.
inline std::string noDisplay(std::string_view why) {
    return detail::join({"no display to open a window on (", why, ")"});
}
inline std::string noDisplaySet() {
    return noDisplay("DISPLAY is not set");
}
inline std::string noDisplayButDriver(std::string_view driver) {
    return noDisplay(detail::join({"only SDL's ", driver, " driver"}));
}
inline std::string windowShrunk(int scale, int width, int height, int usableWidth, int usableHeight,
                                int fittingScale, int fittingWidth, int fittingHeight) {
    const auto size = [](int across, int down) {
        return std::to_string(across) + " x " + std::to_string(down);
    };
    return detail::join({"--scale ", std::to_string(scale), " makes a window of ",
                         size(width, height), " pixels, larger than the screen's usable ",
                         size(usableWidth, usableHeight), "; it opens at --scale ",
                         std::to_string(fittingScale), ", ", size(fittingWidth, fittingHeight),
                         " pixels"});
}
inline std::string cannotOpenWindow(std::string_view why) {
    return detail::join({"cannot open a window (", why, ")"});
}

// --- The replay's lines (English): what is wrong with a script, after its name and line ----------

inline std::string scriptIsFolder(std::string_view path) {
    return detail::join({"the script ", path, " is a folder, not a file"});
}
inline std::string cannotReadScript(std::string_view path) {
    return detail::join({"cannot read the script ", path});
}
inline constexpr std::string_view kCannotReadScriptHere = "cannot read the script here";
inline std::string unknownCommand(std::string_view command) {
    return detail::join({"unknown command '", command, "'"});
}
inline std::string usage(std::string_view commandUsage) {
    return detail::join({"usage: ", commandUsage});
}
inline std::string notANumber(std::string_view word) {
    return detail::join({"not a number: '", word, "'"});
}
inline std::string notAWholeNumber(std::string_view word) {
    return detail::join({"not a whole number in -1000000...1000000: '", word, "'"});
}
inline std::string unknownKey(std::string_view key) {
    return detail::join({"unknown key '", key,
                         "': keys are a...z, 0...9, +, -, escape, return, left, right, up, down, "
                         "each may follow ctrl+"});
}
inline std::string waitRange(std::string_view longestSeconds) {
    return detail::join({"wait takes 0 to ", longestSeconds, " seconds"});
}
inline constexpr std::string_view kSaveScaleRange = "save enlarges 1 to 64 times";
inline constexpr std::string_view kNoToolbar = "there is no toolbar";
inline std::string noToolbarItem(int position) {
    return detail::join({"there is no toolbar item ", std::to_string(position)});
}
inline std::string noButton(std::string_view name) {
    return detail::join({"there is no button '", name, "'"});
}
inline std::string buttonHidden(std::string_view name) {
    return detail::join({"the button '", name, "' is hidden"});
}
// A button a person cannot see to tap: `where` is its centre on screen, "(X, Y)".
inline std::string buttonOffScreen(std::string_view name, std::string_view where) {
    return detail::join({"the button '", name, "' is off the screen: its centre ", where,
                         " lies outside the 320 x 480 points"});
}
inline std::string buttonCovered(std::string_view name, std::string_view cover,
                                 std::string_view where) {
    return detail::join({"the button '", name, "' lies under ", cover, " at its centre ", where});
}
inline std::string buttonUntouchable(std::string_view name, std::string_view where) {
    return detail::join({"the button '", name, "' takes no touch at its centre ", where});
}
inline constexpr std::string_view kTheToolbar = "the toolbar";
inline constexpr std::string_view kAnotherView = "another view";
inline constexpr std::string_view kNoAlert = "no alert is shown";
inline std::string noAlertButton(int index) {
    return detail::join({"the alert has no button ", std::to_string(index)});
}

}  // namespace texts
