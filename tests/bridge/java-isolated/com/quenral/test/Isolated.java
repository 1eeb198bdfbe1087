package com.quenral.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Loads the test host classes through a class loader of their own, as an Android application's
 * classes are: native threads then cannot find them with the system loader.
 */
public final class Isolated {
  private static ClassLoader loader;

  private Isolated() {}

  public static void start(String classesDir, String library) throws Exception {
    loader = new URLClassLoader(new URL[] {new File(classesDir).toURI().toURL()}, null);
    Class<?> activity = loader.loadClass("com.quenral.tessalin.TessalinActivity");
    activity.getMethod("load", String.class).invoke(null, library);
  }

  public static String[] take() throws Exception {
    return (String[]) loader.loadClass("com.quenral.test.Calls").getMethod("take").invoke(null);
  }
}
