import { defineConfig } from "vite";

// The page is built into dist/page; the native build compiles that folder into the program.
export default defineConfig({
  root: "web",
  base: "/",
  publicDir: false,
  envPrefix: "MOSSFERN_",
  build: {
    outDir: "../dist/page",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    target: "es2022",
  },
});
