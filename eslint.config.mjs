// The linter of the JavaScript (`make format-check`): its recommended rules, the page's
// modules in the browser and the rest in node.
import js from '@eslint/js';
import globals from 'globals';

export default [
  // web/serve.mjs is left as it is until the server's hardening, which rewrites it, is in.
  {ignores: ['build*/', 'node_modules/', 'web/serve.mjs']},
  js.configs.recommended,
  {files: ['web/src/**/*.js'], languageOptions: {globals: globals.browser}},
  {files: ['**/*.mjs'], languageOptions: {globals: globals.node}},
];
