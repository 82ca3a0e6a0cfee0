// The stylesheet's font stack names the Windows UI fonts, then the system UI font, then any sans
// font. Families the desktop shell's engine (WebKitGTK, through fontconfig) does not find cost the
// most: each is looked up again for every size and weight the page uses, several milliseconds a
// look-up, all before the first paint. A few measurements ask the engine itself which named
// families it finds; the root then leaves out those it does not, which is where the engine falls
// through to anyway, glyph for glyph.

/** Root classes that shorten the stack (main.css). */
export const WITHOUT_WINDOWS_FONTS = "without-windows-fonts";
export const WITHOUT_SYSTEM_UI = "without-system-ui";

const WINDOWS_FAMILIES = `"Segoe UI Variable Text", "Segoe UI"`;
// Narrow and wide letters, so that no two different fonts measure alike.
const SAMPLE = "Thêm thú cưng iiiii mmmmm 0123";

type Measuring = Pick<CanvasRenderingContext2D, "font" | "measureText">;

/** Which of the stack's named families the engine finds; undefined when it cannot tell. */
export function foundFamilies(context: Measuring): { windows: boolean; systemUi: boolean } | undefined {
  const width = (font: string) => {
    context.font = font;
    return context.measureText(SAMPLE).width;
  };
  const fallbacks = ["monospace", "serif"].map((generic) => ({ generic, width: width(`40px ${generic}`) }));
  if (fallbacks[0].width === fallbacks[1].width) return undefined;
  // A family the engine lacks leaves the sample to the fallback after it, whichever that is.
  const found = (families: string) => fallbacks.some((f) => width(`40px ${families}, ${f.generic}`) !== f.width);
  return { windows: found(WINDOWS_FAMILIES), systemUi: found("system-ui") };
}

/** Marks the root before the first render with the named families the engine lacks. */
export function skipAbsentFonts(root: HTMLElement = document.documentElement): void {
  const context = document.createElement("canvas").getContext("2d");
  const found = context ? foundFamilies(context) : undefined;
  // Past a Windows UI font the engine only looks further for glyphs that font lacks.
  if (!found || found.windows) return;
  root.classList.add(WITHOUT_WINDOWS_FONTS);
  if (!found.systemUi) root.classList.add(WITHOUT_SYSTEM_UI);
}
