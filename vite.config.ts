import { defineConfig } from "vite";

// Page code that both layouts use, with React, goes into one shared chunk; each layout's root
// (web/widget/App, web/mobile/MobileApp) stays in a chunk of its own, fetched only when chosen.
const SHARED = /[\\/](node_modules|web[\\/](data|schedule|stats|shell|views))[\\/]/;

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
    // No preload tags or helpers: the start page holds only its script and its stylesheet.
    modulePreload: false,
    target: "es2022",
    rolldownOptions: {
      output: {
        codeSplitting: {
          groups: [{ name: "shared", test: SHARED }],
        },
      },
    },
  },
});
